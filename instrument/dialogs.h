// The common dialog: every file, colour and printer dialog and every message
// box of the program goes through it. Answers come from a person (the
// window's dialogs), or from a queue when a script drives the program; where
// nobody is there to answer (the file verbs), every dialog is answered as
// cancelled and remembered as unanswered.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace ktr {

enum class DialogKind { file, message, color, printer };
const char* dialog_kind_name(DialogKind kind);

// One dialog or message box as it was shown, for the state dump.
struct DialogRecord {
    DialogKind kind;
    QString title;
    QString text;
    QStringList buttons;
    QString filter;
    QString answer;
};

enum class MessageButtons { ok, yes_no, yes_no_cancel };
enum class MessageIcon { information, question, warning, critical };
enum class MessageReply { ok, yes, no, cancel };

// `name` with the extension of the filter's first pattern when its file
// name has none: "scan" with "DATA FILES (*.trc) | *.trc" is "scan.trc".
QString with_extension(const QString& name, const QString& filter);

class Dialogs {
public:
    Dialogs();
    virtual ~Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // From now on answers come from the queue; a dialog with no answer
    // queued is answered as cancelled and remembered as unanswered.
    void use_script_answers() { scripted_ = true; }
    bool scripted() const { return scripted_ || !has_person(); }
    void queue_answer(DialogKind kind, const QString& answer);
    // The first dialog that found no answer queued, if any (then cleared).
    std::optional<QString> take_unanswered();

    // The name the file dialogs offer next: the name returned or given last.
    QString file_name() const { return file_name_; }
    void set_file_name(const QString& name) { file_name_ = name; }

    // File dialogs. `filter` is in the program's form "DATA FILES (*.trc) | *.trc".
    // Return the chosen name, or an empty one when cancelled.
    QString show_open(const QString& filter, int filter_index = 1, const QString& title = {});
    QString show_save(const QString& filter, const QString& title = {});

    // The colour chooser: the colour chosen, 0x00BBGGRR, or nothing when cancelled.
    std::optional<std::int32_t> show_color();

    // The printer chooser; true when a printer was confirmed. The printer and
    // its settings chosen there are the ones printing uses from then on; a
    // cancel changes nothing. A script answers ok (the printer as it is),
    // cancel, or pdf:FILE (the dialog's print-to-file choice).
    bool show_printer(const QString& title);
    // The printer confirmed last, or nothing before any choice (printing then
    // goes to the system's default printer).
    QPrinter* chosen_printer() { return printer_.get(); }

    MessageReply message(const QString& text, const QString& title, MessageButtons buttons, MessageIcon icon);

    const std::vector<DialogRecord>& history() const { return history_; }

    // Dialogs and message boxes open right now.
    int open_dialogs() const { return open_; }
    // Runs when the last open dialog has closed.
    std::function<void()> on_all_closed;

protected:
    // A person's answers, where there is one: the window's dialogs.
    virtual bool has_person() const { return false; }
    virtual QString ask_file(bool /*save*/, const QString& /*filter*/, int /*filter_index*/, const QString& /*title*/)
    {
        return {};
    }
    // The colour chosen starting from `start`, or nothing.
    virtual std::optional<std::int32_t> ask_colour(std::optional<std::int32_t> /*start*/) { return std::nullopt; }
    virtual bool ask_printer(QPrinter& /*printer*/, const QString& /*title*/) { return false; }
    virtual MessageReply ask_message(const QString& /*text*/, const QString& /*title*/, MessageButtons /*buttons*/,
                                     MessageIcon /*icon*/, MessageReply fallback)
    {
        return fallback;
    }

private:
    // Counts a dialog as open for the time of its life.
    class OpenDialog {
    public:
        explicit OpenDialog(Dialogs& d) : d_(d) { ++d_.open_; }
        ~OpenDialog()
        {
            if (--d_.open_ == 0 && d_.on_all_closed) d_.on_all_closed();
        }
        OpenDialog(const OpenDialog&) = delete;
        OpenDialog& operator=(const OpenDialog&) = delete;

    private:
        Dialogs& d_;
    };

    std::optional<QString> next_answer(DialogKind kind, const DialogRecord& shown);
    QString show_file(bool save, const QString& filter, int filter_index, const QString& title);

    bool scripted_ = false;
    std::deque<std::pair<DialogKind, QString>> answers_;
    std::optional<QString> unanswered_;
    QString file_name_;
    std::optional<std::int32_t> last_colour_;
    std::unique_ptr<QPrinter> printer_;
    std::vector<DialogRecord> history_;
    int open_ = 0;
};

}  // namespace ktr
