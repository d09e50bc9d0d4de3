/*
 * Carries out every dialog and message box the program shows. Each show method counts itself open
 * through OpenDialog, takes its answer either from the script queue (when scripted) or from the
 * overridable ask hooks, turns that answer into the method's result, and appends a DialogRecord
 * with the answer as text to the history. A chosen file name, colour or printer is kept for the
 * next dialog of its kind, and a cancel leaves the kept one as it was.
 */
#include "instrument/dialogs.h"

#include <QPrinter>

namespace ktr {

const char* dialog_kind_name(DialogKind kind)
{
    switch (kind) {
    case DialogKind::file: return "file";
    case DialogKind::message: return "message";
    case DialogKind::color: return "color";
    case DialogKind::printer: return "printer";
    }
    // Reached only for a value outside the enum's four kinds.
    return "file";
}

namespace {

// A printer set up as `from` is, for a dialog to change without touching
// the one in use until the user confirms.
std::unique_ptr<QPrinter> printer_like(const QPrinter* from)
{
    // With no printer confirmed yet, the dialog starts from a fresh high-resolution printer's
    // defaults.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!from) return p;
    if (from->outputFormat() == QPrinter::PdfFormat) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(from->outputFileName());
    } else {
        p->setPrinterName(from->printerName());
    }
    p->setPageLayout(from->pageLayout());
    p->setColorMode(from->colorMode());
    p->setCopyCount(from->copyCount());
    p->setDuplex(from->duplex());
    return p;
}

// The extension of a filter's first pattern: ".trc" for
// "DATA FILES (*.trc) | *.trc"; empty when it names none.
QString first_extension(const QString& filter)
{
    // Takes the text after the first '|', trims it and keeps what comes before any ';', so "DATA
    // FILES (*.trc) | *.trc;*.dat" gives "*.trc".
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1).trimmed().section(QLatin1Char(';'), 0, 0);
    // Only a plain "*.ext" pattern gives an extension: "*." is too short and "*.t*" holds a second
    // '*', so both give none.
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3 || pattern.mid(1).contains(QLatin1Char('*')))
        return {};
    return pattern.mid(1);
}

}  // namespace

QString with_extension(const QString& name, const QString& filter)
{
    const QString extension = first_extension(filter);
    // Only the part after the last '/' is checked for a dot, so a dot in a directory name does not
    // stop the extension; a name ending in '/' is returned unchanged.
    const QString file = name.section(QLatin1Char('/'), -1);
    if (extension.isEmpty() || file.isEmpty() || file.contains(QLatin1Char('.'))) return name;
    return name + extension;
}

Dialogs::Dialogs() = default;
Dialogs::~Dialogs() = default;

void Dialogs::queue_answer(DialogKind kind, const QString& answer)
{
    answers_.emplace_back(kind, answer);
}

std::optional<QString> Dialogs::take_unanswered()
{
    // Hands the report over once and clears it, so the next unanswered dialog can be recorded.
    auto u = unanswered_;
    unanswered_.reset();
    return u;
}

std::optional<QString> Dialogs::next_answer(DialogKind kind, const DialogRecord& shown)
{
    // Takes the first queued answer of this kind and removes it; answers of other kinds stay
    // queued in their order.
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
        if (it->first == kind) {
            QString a = it->second;
            answers_.erase(it);
            return a;
        }
    }
    // Only the first dialog left unanswered is described, and later ones are not recorded until
    // take_unanswered clears it. A dialog with no title is named by its text.
    if (!unanswered_) {
        unanswered_ = QStringLiteral("%1 dialog \"%2\" opened with no answer queued")
                          .arg(QLatin1String(dialog_kind_name(kind)),
                               shown.title.isEmpty() ? shown.text : shown.title);
        // A message says what it says, too.
        if (kind == DialogKind::message && !shown.title.isEmpty() && !shown.text.isEmpty())
            *unanswered_ += QStringLiteral(": ") + shown.text;
    }
    return std::nullopt;
}

QString Dialogs::show_file(bool save, const QString& filter, int filter_index, const QString& title)
{
    // Lives until the return, so the record is pushed before the open count drops and
    // on_all_closed runs.
    const OpenDialog open(*this);
    DialogRecord rec{DialogKind::file, title, save ? QStringLiteral("save") : QStringLiteral("open"), {}, filter, {}};
    QString chosen;
    if (scripted()) {
        const auto a = next_answer(DialogKind::file, rec);
        // A scripted "cancel" or an empty queue leaves the name empty, the same as a cancelled
        // dialog.
        if (a && *a != QLatin1String("cancel")) chosen = *a;
    } else {
        chosen = ask_file(save, filter, filter_index, title);
    }
    // A name typed without an extension takes the filter's.
    if (save && !chosen.isEmpty()) chosen = with_extension(chosen, filter);
    rec.answer = chosen.isEmpty() ? QStringLiteral("cancel") : chosen;
    history_.push_back(rec);
    // A cancel leaves the offered name as it was.
    if (!chosen.isEmpty()) file_name_ = chosen;
    return chosen;
}

QString Dialogs::show_open(const QString& filter, int filter_index, const QString& title)
{
    return show_file(false, filter, filter_index, title);
}

QString Dialogs::show_save(const QString& filter, const QString& title)
{
    return show_file(true, filter, 1, title);
}

std::optional<std::int32_t> Dialogs::show_color()
{
    const OpenDialog open(*this);
    DialogRecord rec{DialogKind::color, {}, {}, {}, {}, {}};
    std::optional<std::int32_t> chosen;
    if (scripted()) {
        const auto a = next_answer(DialogKind::color, rec);
        if (a && *a != QLatin1String("cancel")) {
            bool ok = false;
            // A scripted colour is read as hex after "0x" in either case, or else as decimal; text
            // that does not parse, or lies outside 0 to 0xFFFFFF, counts as a cancel.
            const long long v = a->startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                    ? a->mid(2).toLongLong(&ok, 16)
                                    : a->toLongLong(&ok, 10);
            if (ok && v >= 0 && v <= 0xFFFFFF) chosen = static_cast<std::int32_t>(v);
        }
    } else {
        chosen = ask_colour(last_colour_);
    }
    if (chosen) last_colour_ = chosen;
    // Recorded as "0x" and eight upper-case hex digits: a colour of 255 becomes "0x000000FF".
    rec.answer = chosen
                     ? QStringLiteral("0x") + QString::number(*chosen, 16).toUpper().rightJustified(8, QLatin1Char('0'))
                     : QStringLiteral("cancel");
    history_.push_back(rec);
    return chosen;
}

bool Dialogs::show_printer(const QString& title)
{
    const OpenDialog open(*this);
    DialogRecord rec{DialogKind::printer, title, {}, {}, {}, {}};
    // The dialog changes a copy, so the printer in use is replaced only when the choice is
    // confirmed.
    auto chosen = printer_like(printer_.get());
    bool ok = false;
    if (scripted()) {
        const auto a = next_answer(DialogKind::printer, rec);
        // A bare "pdf:" fails the length test, goes to the "ok" comparison and so counts as a
        // cancel.
        if (a && a->startsWith(QLatin1String("pdf:")) && a->size() > 4) {
            chosen->setOutputFormat(QPrinter::PdfFormat);
            chosen->setOutputFileName(a->mid(4));
            ok = true;
        } else {
            ok = a && *a == QLatin1String("ok");
        }
        // When ok is true the answer exists, and the script's exact text ("ok" or "pdf:FILE") is
        // recorded.
        rec.answer = ok ? *a : QStringLiteral("cancel");
    } else {
        ok = ask_printer(*chosen, title);
        rec.answer = ok ? QStringLiteral("ok") : QStringLiteral("cancel");
    }
    if (ok) printer_ = std::move(chosen);
    history_.push_back(rec);
    return ok;
}

MessageReply Dialogs::message(const QString& text, const QString& title, MessageButtons buttons, MessageIcon icon)
{
    const OpenDialog open(*this);
    DialogRecord rec{DialogKind::message, title, text, {}, {}, {}};
    rec.buttons = buttons == MessageButtons::ok       ? QStringList{QStringLiteral("ok")}
                  : buttons == MessageButtons::yes_no ? QStringList{QStringLiteral("yes"), QStringLiteral("no")}
                                                      : QStringList{QStringLiteral("yes"), QStringLiteral("no"),
                                                                    QStringLiteral("cancel")};
    // The reply used when nothing chooses a button: ok for a single button, no for yes/no, cancel
    // for yes/no/cancel.
    const MessageReply fallback = buttons == MessageButtons::ok       ? MessageReply::ok
                                  : buttons == MessageButtons::yes_no ? MessageReply::no
                                                                      : MessageReply::cancel;
    MessageReply reply = fallback;
    if (scripted()) {
        const auto a = next_answer(DialogKind::message, rec);
        // An answer that names no button shown, such as "cancel" on a yes/no box, is ignored and
        // the fallback stands.
        if (a && rec.buttons.contains(*a)) {
            reply = *a == QLatin1String("yes") ? MessageReply::yes
                    : *a == QLatin1String("no") ? MessageReply::no
                    : *a == QLatin1String("ok") ? MessageReply::ok
                                                : MessageReply::cancel;
        }
    } else {
        reply = ask_message(text, title, buttons, icon, fallback);
    }
    rec.answer = reply == MessageReply::yes ? QStringLiteral("yes")
                 : reply == MessageReply::no ? QStringLiteral("no")
                 : reply == MessageReply::ok ? QStringLiteral("ok")
                                             : QStringLiteral("cancel");
    history_.push_back(rec);
    return reply;
}

}  // namespace ktr
