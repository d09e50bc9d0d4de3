// The About box: the program's title, version and purpose.
#pragma once

#include <QDialog>

namespace ktr {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);
};

}  // namespace ktr
