/*
 * Carries out a scenario script's lines against the main window. answer_start_up runs first: it
 * queues the `answer` lines at the head of the script and records where they stop. check_start_up
 * then reports any dialog that start-up left unanswered. run carries on from that line, splitting
 * each line into words and dispatching it by verb and word count through run_line to one handler
 * per action. After each line it checks that no dialog went unanswered. Handlers return an
 * Outcome, and run turns these into the exit status; the shared line_number_ field supplies the
 * line number that fail and error print.
 */
#include "script/script_runner.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

#include "app/controls.h"
#include "app/event_pump.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/waterfall_window.h"
#include "script/state_dump.h"
#include "app/display_surface.h"

namespace ktr {
namespace {

// Messages go to standard error in the local 8-bit encoding, one per line.
void print_line(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Decimal only: "1.5", "0x10", an empty string or a value outside int all give nothing.
std::optional<int> to_int(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

// A press followed by a release, each sent synchronously to the target with no modifiers; the text
// is what an edit box inserts for the key.
void send_key(QObject* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

// For example, `type Text1 "a b"` gives the three words type, Text1 and `a b`. A quote opens a
// word only at its start, so x"y stays one word. The closing quote ends the word even when a
// letter follows, so "ab"c gives ab and c. A blank line gives an empty list.
std::optional<QStringList> split_script_line(const QString& line)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
        if (i >= n) break;
        QString word;
        if (line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            // One unclosed quote rejects the whole line, not just the last word.
            if (close < 0) return std::nullopt;
            word = line.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t')) word += line[i++];
        }
        words << word;
    }
    return words;
}

// The window is held by reference, so it must outlive the runner.
ScriptRunner::ScriptRunner(MainWindow& window, QStringList lines) : window_(window), lines_(std::move(lines)) {}

// Skips blank and # lines and takes lines while each is exactly `answer KIND VALUE`. A bad answer
// value marks start-up as failed and returns without setting first_line_.
void ScriptRunner::answer_start_up()
{
    window_.common_dialog().use_script_answers();
    for (line_number_ = 1; line_number_ <= lines_.size(); ++line_number_) {
        const QString line = lines_[line_number_ - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const auto words = split_script_line(line);
        // Any other line, including an `answer` with the wrong number of words, ends the head of
        // the script; it is left for run.
        if (!words || words->isEmpty() || words->front() != QLatin1String("answer") || words->size() != 3) break;
        if (answer(*words) != Outcome::done) {
            start_up_failed_ = true;
            return;
        }
    }
    first_line_ = line_number_;
}

int ScriptRunner::check_start_up()
{
    // A rejected answer line wins over any unanswered dialog; its error was already printed by
    // answer.
    if (start_up_failed_) return 2;
    const auto unanswered = window_.common_dialog().take_unanswered();
    if (!unanswered) return 0;
    print_line(QStringLiteral("start-up: error: %1").arg(*unanswered));
    return 2;
}

int ScriptRunner::run()
{
    window_.common_dialog().use_script_answers();
    int status = 0;
    // Lines are numbered from 1, hence the index line_number_ - 1.
    for (line_number_ = first_line_; line_number_ <= lines_.size(); ++line_number_) {
        const QString line = lines_[line_number_ - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Checked before each line, so after the program ends, the first line met is reported as
        // not run and the loop stops.
        if (window_.program_ended()) {
            print_line(QStringLiteral("line %1: not run: the program has ended").arg(line_number_));
            break;
        }
        const auto words = split_script_line(line);
        // An unclosed quote counts as an error, which stops the run with status 2.
        Outcome outcome = words ? run_line(*words) : error(QStringLiteral("a quoted word is not closed"));
        if (outcome != Outcome::error) {
            // A dialog opened by this line with no queued answer turns a done, failed or quit line
            // into an error. The check is skipped after an error, since the run stops anyway.
            if (const auto unanswered = window_.common_dialog().take_unanswered()) outcome = error(*unanswered);
        }
        // A failure leaves status 1 but the run goes on; an error returns 2 at once; quit keeps
        // whatever status came before.
        if (outcome == Outcome::failed) status = 1;
        if (outcome == Outcome::error) return 2;
        if (outcome == Outcome::quit) break;
    }
    return status;
}

// A check that did not hold, or an action the window refused; the run continues.
ScriptRunner::Outcome ScriptRunner::fail(const QString& why)
{
    print_line(QStringLiteral("line %1: failed: %2").arg(line_number_).arg(why));
    return Outcome::failed;
}

// A line that cannot be carried out; run stops on it.
ScriptRunner::Outcome ScriptRunner::error(const QString& why)
{
    print_line(QStringLiteral("line %1: error: %2").arg(line_number_).arg(why));
    return Outcome::error;
}

// A known verb with the wrong number of words falls through to the final "cannot read" error. For
// grab, one word grabs the display, while a second word picks the window, the waterfall or the
// waterfall window; any other second word is an error.
ScriptRunner::Outcome ScriptRunner::run_line(const QStringList& w)
{
    const QString& verb = w[0];
    const auto args = w.size() - 1;
    if (verb == QLatin1String("click") && args == 1) return click(w[1]);
    if (verb == QLatin1String("set") && args == 2) return set(w[1], w[2]);
    if (verb == QLatin1String("type") && args == 2) return type(w[1], w[2]);
    if (verb == QLatin1String("key") && args == 1) return key(w[1]);
    if (verb == QLatin1String("answer") && args == 2) return answer(w);
    if (verb == QLatin1String("mouse") && args == 4) return mouse(w);
    if (verb == QLatin1String("sweeps") && (args == 1 || args == 2)) return sweeps(w);
    if (verb == QLatin1String("wait") && args == 1) {
        const auto ms = to_int(w[1]);
        if (!ms || *ms < 0) return error(QStringLiteral("wait needs milliseconds"));
        // The predicate never holds, so events are processed for the whole wait. Any hold on the
        // run loop is released first, as sweeps also does.
        window_.hold_run_loop(false);
        process_events_until(*ms, [] { return false; });
        return Outcome::done;
    }
    if (verb == QLatin1String("expect") && args == 2) return expect(w[1], w[2]);
    if (verb == QLatin1String("dump") && args == 1) return dump(w[1]);
    if (verb == QLatin1String("grab") && args == 1) return grab(w[1]);
    if (verb == QLatin1String("grab") && args == 2 && w[2] == QLatin1String("window"))
        return grab(w[1], GrabWhat::window);
    if (verb == QLatin1String("grab") && args == 2 && w[2] == QLatin1String("waterfall"))
        return grab(w[1], GrabWhat::waterfall);
    if (verb == QLatin1String("grab") && args == 2 && w[2] == QLatin1String("waterfall_window"))
        return grab(w[1], GrabWhat::waterfall_window);
    if (verb == QLatin1String("quit") && args == 0) return Outcome::quit;
    return error(QStringLiteral("cannot read \"%1\"").arg(w.join(QLatin1Char(' '))));
}

namespace {

// A control's name with what it is, for messages: "HScroll1 (video filter)";
// a property's name likewise ("HScroll1.value (video filter)"). Other names
// stand alone.
QString with_role(const QString& name)
{
    // Only the part before the last dot is looked up, so "HScroll1.value" finds HScroll1. A
    // leading dot (dot at 0) makes the whole name the lookup.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString control = dot > 0 ? name.left(dot) : name;
    const auto id = control_named(control.toStdString());
    if (!id) return name;
    return QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(control_entry(*id).role.data(),
                                                                  static_cast<qsizetype>(control_entry(*id).role.size())));
}

}  // namespace

ScriptRunner::Outcome ScriptRunner::click(const QString& name)
{
    // A menu is clicked through its own menu action. An unknown name or an unclickable kind is an
    // error; a disabled or hidden target is only a failure.
    QObject* c = find_control(window_, name);
    if (!c) return error(QStringLiteral("no control or menu item named %1").arg(name));
    if (auto* m = qobject_cast<QMenu*>(c)) c = m->menuAction();
    const bool is_action = qobject_cast<QAction*>(c) != nullptr;
    auto* button = qobject_cast<QAbstractButton*>(c);
    if (!is_action && !button) return error(QStringLiteral("%1 cannot be clicked").arg(with_role(name)));
    if (!control_accepts_input(c)) return fail(QStringLiteral("click %1 refused: it is disabled or hidden").arg(with_role(name)));
    if (button) {
        button->click();
    } else {
        qobject_cast<QAction*>(c)->trigger();
    }
    return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::set(const QString& name, const QString& value)
{
    // Works through the form by control id, so only controls in the control list can be set. The
    // form's setter decides whether the value fits, and a refusal is reported with the range the
    // kind allows: the entry's minimum and maximum for a scroll, 0 to 2 for a check, or a position
    // for a list.
    const auto id = control_named(name.toStdString());
    if (!id) return error(QStringLiteral("no control named %1").arg(name));
    const auto v = to_int(value);
    if (!v) return error(QStringLiteral("set %1 needs a whole number").arg(with_role(name)));
    Form& form = window_.form();
    const ControlEntry& c = control_entry(*id);
    switch (c.kind) {
    case ControlKind::scroll:
        if (!form.set_value(*id, *v))
            return error(QStringLiteral("%1 takes %2 to %3").arg(with_role(name)).arg(c.minimum()).arg(c.maximum()));
        return Outcome::done;
    case ControlKind::check:
        if (!form.set_value(*id, *v)) return error(QStringLiteral("%1 takes 0, 1 or 2").arg(with_role(name)));
        return Outcome::done;
    case ControlKind::list:
    case ControlKind::listbox:
        if (!form.set_list_index(*id, *v)) return error(QStringLiteral("%1 has no position %2").arg(with_role(name)).arg(*v));
        return Outcome::done;
    default:
        return error(QStringLiteral("%1 has no value to set").arg(with_role(name)));
    }
}

// Only line edits, plain text edits and editable combo boxes take typing. Their whole text is
// selected first, so the typed keys replace it.
ScriptRunner::Outcome ScriptRunner::type(const QString& name, const QString& text)
{
    QObject* c = find_control(window_, name);
    if (!c) return error(QStringLiteral("no control named %1").arg(name));
    QObject* target = nullptr;
    if (auto* t = qobject_cast<QLineEdit*>(c)) {
        t->selectAll();
        target = t;
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) {
        t->selectAll();
        target = t;
    } else if (auto* l = qobject_cast<QComboBox*>(c); l && l->lineEdit()) {
        l->lineEdit()->selectAll();
        target = l->lineEdit();
    }
    if (!target) return error(QStringLiteral("%1 takes no typing").arg(with_role(name)));
    if (!control_accepts_input(c)) return fail(QStringLiteral("typing into %1 refused: it is disabled or hidden").arg(with_role(name)));
    // As a user types: the box takes the keyboard focus, the keys go to it,
    // and then the focus moves on to the next control, as Tab moves it.
    auto* box = static_cast<QWidget*>(target);
    take_focus(box);
    if (text.isEmpty()) {
        // An empty text sends one Backspace, which deletes the selected text and leaves the box
        // empty.
        send_key(target, Qt::Key_Backspace, QString());
    } else {
        for (const QChar ch : text) {
            // A letter is sent with its upper-case key code, and its own character is sent as
            // text. For example, "aB1" sends keys A, B and 1 with the texts a, B and 1.
            const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
            send_key(target, key, QString(ch));
        }
    }
    leave(box);
    return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::key(const QString& name)
{
    // Only these four names, matched with case.
    static const std::pair<const char*, int> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Tab", Qt::Key_Tab}, {"Escape", Qt::Key_Escape}};
    for (const auto& [key_name, key] : keys) {
        if (name != QLatin1String(key_name)) continue;
        QWidget* focus = QApplication::focusWidget();
        // Keys go to the focused widget, or to the window when nothing has focus.
        QObject* target = focus ? static_cast<QObject*>(focus) : static_cast<QObject*>(&window_);
        const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : key == Qt::Key_Escape ? QString(QChar(27))
                                                                                               : QStringLiteral("\r");
        send_key(target, key, text);
        return Outcome::done;
    }
    return error(QStringLiteral("no key named %1 (Return, Enter, Tab, Escape)").arg(name));
}

// The window made active and `box` given the keyboard focus, or, where the
// platform gives no window the focus, the focus events a box sees.
void ScriptRunner::take_focus(QWidget* box)
{
    // When setFocus does not take, shown by hasFocus, a FocusIn event is sent by hand so that the
    // box still sees one.
    window_.activateWindow();
    box->setFocus(Qt::TabFocusReason);
    if (!box->hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
    }
}

void ScriptRunner::leave(QWidget* box)
{
    // Moves the focus as Tab would. It walks the focus chain to the first widget that is visible,
    // enabled, takes Tab focus, has no focus proxy, does not sit inside the box and is not the
    // box's proxy, and it stops on coming back round to the box. If the box still holds the focus
    // after that, its focus is cleared.
    if (box->hasFocus()) {
        for (QWidget* next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain()) {
            if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
                next->focusProxy() == nullptr && !box->isAncestorOf(next) && next != box->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        if (box->hasFocus()) box->clearFocus();
    } else {
        // The box never had real focus, so a FocusOut is sent to match the FocusIn that take_focus
        // sent.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
}

// Also runs for the start-up answers, whose words have the same shape. The value is checked for
// its kind before it is queued; a file answer takes any value, and message answers must match in
// case.
ScriptRunner::Outcome ScriptRunner::answer(const QStringList& w)
{
    const QString& kind = w[1];
    const QString& value = w[2];
    DialogKind k;
    if (kind == QLatin1String("file")) {
        k = DialogKind::file;
    } else if (kind == QLatin1String("message")) {
        k = DialogKind::message;
        if (!QStringList{QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("cancel"), QStringLiteral("ok")}
                 .contains(value))
            return error(QStringLiteral("a message is answered yes, no, cancel or ok"));
    } else if (kind == QLatin1String("color")) {
        k = DialogKind::color;
        // A colour is "cancel", a decimal or a 0x hex value from 0 to 0xFFFFFF. For example,
        // 0x0000FF is read as 255, while 16777216 is refused.
        bool ok = value == QLatin1String("cancel");
        if (!ok) {
            const long long v = value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                    ? value.mid(2).toLongLong(&ok, 16)
                                    : value.toLongLong(&ok, 10);
            ok = ok && v >= 0 && v <= 0xFFFFFF;
        }
        if (!ok) return error(QStringLiteral("a colour is 0x00BBGGRR, a decimal value or cancel"));
    } else if (kind == QLatin1String("printer")) {
        k = DialogKind::printer;
        // "pdf:" alone is refused; at least one character of file name must follow it.
        if (value != QLatin1String("ok") && value != QLatin1String("cancel") &&
            !(value.startsWith(QLatin1String("pdf:")) && value.size() > 4))
            return error(QStringLiteral("the printer dialog is answered ok, cancel or pdf:FILE"));
    } else {
        return error(QStringLiteral("no dialog kind %1").arg(kind));
    }
    window_.common_dialog().queue_answer(k, value);
    return Outcome::done;
}

// Words are, for example, `mouse press left 10.5 20`. The coordinates may be fractional and are
// passed to the display as given.
ScriptRunner::Outcome ScriptRunner::mouse(const QStringList& w)
{
    QEvent::Type type;
    if (w[1] == QLatin1String("press")) type = QEvent::MouseButtonPress;
    else if (w[1] == QLatin1String("move")) type = QEvent::MouseMove;
    else if (w[1] == QLatin1String("release")) type = QEvent::MouseButtonRelease;
    else return error(QStringLiteral("mouse press, move or release"));
    Qt::MouseButton button;
    if (w[2] == QLatin1String("left")) button = Qt::LeftButton;
    else if (w[2] == QLatin1String("right")) button = Qt::RightButton;
    else if (w[2] == QLatin1String("middle")) button = Qt::MiddleButton;
    else return error(QStringLiteral("mouse button left, right or middle"));
    bool okx = false, oky = false;
    const double x = w[3].toDouble(&okx);
    const double y = w[4].toDouble(&oky);
    if (!okx || !oky) return error(QStringLiteral("mouse needs X and Y"));
    window_.display().inject_mouse(type, button, x, y);
    return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::sweeps(const QStringList& w)
{
    const auto count = to_int(w[1]);
    // The timeout defaults to 10000 ms when no second number is given.
    const auto timeout = w.size() > 2 ? to_int(w[2]) : std::optional<int>(10000);
    if (!count || *count < 0 || !timeout || *timeout < 0) return error(QStringLiteral("sweeps N [TIMEOUT_MS]"));
    // The count is on top of those already captured. For example, with 5 captured, "sweeps 3"
    // waits for 8.
    const std::uint64_t target = window_.sweeps_captured() + static_cast<std::uint64_t>(*count);
    // The sweep that reaches the count holds the loop, so that the lines
    // after this one see exactly that many, however late the events come.
    window_.hold_run_loop(false);
    const auto reached = QObject::connect(&window_, &MainWindow::sweep_captured, [&] {
        if (window_.sweeps_captured() >= target) window_.hold_run_loop(true);
    });
    // A count of 0 holds the loop at once, and the predicate is already true, so nothing waits.
    if (*count == 0) window_.hold_run_loop(true);
    const bool done = process_events_until(*timeout, [&] { return window_.sweeps_captured() >= target; });
    // The connection is dropped before returning, since its lambda refers to locals of this call.
    QObject::disconnect(reached);
    // A timeout is a failure (status 1), not an error.
    if (!done) return fail(QStringLiteral("%1 sweeps not captured within %2 ms").arg(*count).arg(*timeout));
    return Outcome::done;
}

std::optional<QString> ScriptRunner::read_value(const QString& name)
{
    // Names are tried in order: the fixed names, then pixel(X,Y) and waterfall_pixel(X,Y), then
    // CONTROL.PROPERTY, and last a state member. An unknown name gives nothing.
    if (name == QLatin1String("caption")) return window_.windowTitle();
    // Truth follows the dump's form: "-1" for true, "0" for false.
    if (name == QLatin1String("ended")) return window_.program_ended() ? QStringLiteral("-1") : QStringLiteral("0");
    if (name == QLatin1String("waterfall_rows")) return QString::number(waterfall_rows_shown(window_));
    const bool waterfall_pixel = name.startsWith(QLatin1String("waterfall_pixel("));
    if ((waterfall_pixel || name.startsWith(QLatin1String("pixel("))) && name.endsWith(QLatin1Char(')'))) {
        // A pixel of the display's picture (or of the waterfall's pane), as
        // a colour 0x00BBGGRR in decimal.
        const qsizetype open = name.indexOf(QLatin1Char('(')) + 1;
        // For example, "pixel(3, 4)" takes "3, 4" between the brackets and reads column 3, row 4.
        const QStringList at = name.mid(open, name.size() - open - 1).split(QLatin1Char(','));
        if (at.size() != 2) return std::nullopt;
        // A word that is not a number becomes -1, which valid rejects.
        const int column = to_int(at[0].trimmed()).value_or(-1);
        const int row = to_int(at[1].trimmed()).value_or(-1);
        const QImage picture =
            waterfall_pixel ? window_.instrument().waterfall_feed().pane().picture() : window_.display().image();
        if (!picture.valid(column, row)) return std::nullopt;
        return QString::number(rgb_from_colour(picture.pixelColor(column, row)));
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Names starting "setup." hold a dot but are state members, so they skip the control lookup.
    if (dot > 0 && !name.startsWith(QLatin1String("setup."))) {
        QObject* c = find_control(window_, name.left(dot));
        if (!c) return std::nullopt;
        return control_property(c, name.mid(dot + 1));
    }
    const auto text = lookup_member_text(window_.state(), name.toStdString());
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

// The text is compared exactly, so expected values must be written in the forms read_value gives,
// such as "-1" and "0" for truths or a colour in decimal.
ScriptRunner::Outcome ScriptRunner::expect(const QString& name, const QString& expected)
{
    const auto actual = read_value(name);
    if (!actual) return error(QStringLiteral("nothing named %1 to compare").arg(name));
    if (*actual != expected)
        return fail(QStringLiteral("%1 is \"%2\", expected \"%3\"").arg(with_role(name), *actual, expected));
    return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::dump(const QString& path)
{
    // An existing file is overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.write(QJsonDocument(dump_window(window_)).toJson(QJsonDocument::Compact));
    return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::grab(const QString& path, GrabWhat what)
{
    // The format is chosen only by a .bmp suffix, in any case; every other path is saved as PNG,
    // whatever its suffix.
    const bool bmp = path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    // A BMP is written uncompressed, 24 bits a pixel.
    const QImage shown = what == GrabWhat::window      ? window_.window_image()
                         : what == GrabWhat::waterfall ? window_.instrument().waterfall_feed().pane().picture()
                         : what == GrabWhat::waterfall_window
                             ? window_.waterfall_window()->grab().toImage()
                             : window_.display().image();
    // RGB888 gives the 24-bit BMP; RGB32 drops any alpha before the PNG is written.
    const QImage picture = shown.convertToFormat(bmp ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (!picture.save(path, bmp ? "BMP" : "PNG"))
        return error(QStringLiteral("cannot write %1").arg(path));
    return Outcome::done;
}

}  // namespace ktr
