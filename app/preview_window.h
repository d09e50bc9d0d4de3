// The preview of a window picture: a borderless window over the whole
// screen, kept out of the task bar, with the picture docked along its left
// edge. It is shown while a picture command runs and closed when it ends.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace ktr {

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* owner);

    // Puts the picture into the picture area and shows the window, not modal.
    void show_picture(const QImage& picture);
    const QImage& picture() const { return picture_; }

private:
    QLabel* Picture1_ = nullptr;
    QImage picture_;
};

}  // namespace ktr
