/*
 * Answers the program's dialogs with Qt's standard file, colour and printer dialogs and message
 * boxes, each parented to the owner widget. qt_name_filter turns the program's pipe-separated
 * filter into the form Qt's file dialogs take.
 */
#include "app/dialog_service.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "app/controls.h"

namespace ktr {

QString qt_name_filter(const QString& program_filter)
{
    // Example: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a);;B (*.b)", and an empty filter gives an
    // empty string.
    const QStringList parts = program_filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and pattern; the description already names the pattern.
    for (qsizetype i = 0; i < parts.size(); i += 2) filters << parts[i].trimmed();
    return filters.join(QLatin1String(";;"));
}

QString CommonDialog::ask_file(bool save, const QString& filter, int filter_index, const QString& title)
{
    const QStringList filters = qt_name_filter(filter).split(QLatin1String(";;"));
    // filter_index counts from 1; 0 or less picks the first filter, and an index past the end
    // leaves no filter preselected.
    QString selected_filter = filters.value(std::max(0, filter_index - 1));
    const QString all = filters.join(QLatin1String(";;"));
    return save ? QFileDialog::getSaveFileName(owner_, title, file_name(), all, &selected_filter)
                : QFileDialog::getOpenFileName(owner_, title, file_name(), all, &selected_filter);
}

std::optional<std::int32_t> CommonDialog::ask_colour(std::optional<std::int32_t> start)
{
    const QColor c = QColorDialog::getColor(start ? colour_from_rgb(*start) : QColor(Qt::black), owner_);
    // A cancelled dialog returns an invalid colour, which becomes no answer.
    if (!c.isValid()) return std::nullopt;
    return rgb_from_colour(c);
}

bool CommonDialog::ask_printer(QPrinter& printer, const QString& title)
{
    QPrintDialog dialog(&printer, owner_);
    dialog.setWindowTitle(title);
    // One page, nothing to select from: the printer, its settings and
    // printing to a file.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // True only when the user accepts; the printer object then holds the chosen settings.
    return dialog.exec() == QDialog::Accepted;
}

MessageReply CommonDialog::ask_message(const QString& text, const QString& title, MessageButtons buttons,
                                       MessageIcon icon, MessageReply fallback)
{
    QMessageBox box(owner_);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(icon == MessageIcon::question   ? QMessageBox::Question
                : icon == MessageIcon::warning  ? QMessageBox::Warning
                : icon == MessageIcon::critical ? QMessageBox::Critical
                                                : QMessageBox::Information);
    if (buttons == MessageButtons::ok) {
        box.setStandardButtons(QMessageBox::Ok);
    } else if (buttons == MessageButtons::yes_no) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // Escape answers No in the yes/no box and Cancel in the three-button box; Cancel and any other
    // result map to the fallback.
    const int r = box.exec();
    return r == QMessageBox::Yes  ? MessageReply::yes
           : r == QMessageBox::No ? MessageReply::no
           : r == QMessageBox::Ok ? MessageReply::ok
                                  : fallback;
}

}  // namespace ktr
