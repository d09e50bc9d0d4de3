// The window's common dialog: the program's dialogs (instrument/dialogs.h)
// answered by a person through Qt's file, colour and printer dialogs and
// message boxes, until a script takes over the answers.
#pragma once

#include <QString>

#include "instrument/dialogs.h"

class QWidget;

namespace ktr {

class CommonDialog : public Dialogs {
public:
    explicit CommonDialog(QWidget* owner) : owner_(owner) {}

protected:
    bool has_person() const override { return true; }
    QString ask_file(bool save, const QString& filter, int filter_index, const QString& title) override;
    std::optional<std::int32_t> ask_colour(std::optional<std::int32_t> start) override;
    bool ask_printer(QPrinter& printer, const QString& title) override;
    MessageReply ask_message(const QString& text, const QString& title, MessageButtons buttons, MessageIcon icon,
                             MessageReply fallback) override;

private:
    QWidget* owner_;
};

// "DATA FILES (*.trc) | *.trc" as a Qt name filter: "DATA FILES (*.trc)".
QString qt_name_filter(const QString& program_filter);

}  // namespace ktr
