// Runs a scenario script against the window, line by line, on the window's
// thread, as a user's actions would run. The language is described in the
// README.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ktr {

class MainWindow;

// Splits a script line into words: blanks separate words; a word in double
// quotes may hold blanks ("" is an empty word). Nothing when a quote is not
// closed.
std::optional<QStringList> split_script_line(const QString& line);

class ScriptRunner {
public:
    ScriptRunner(MainWindow& window, QStringList lines);

    // Before start-up: from now on every dialog takes its answer from the
    // script, and the `answer` lines at the head of the script are queued
    // for the dialogs start-up may open.
    void answer_start_up();
    // After start-up: 2 when start-up opened a dialog the head of the
    // script did not answer (its text is printed), else 0.
    int check_start_up();

    // Exit status: 0 every expect held, 1 one failed, 2 a line could not be
    // carried out. Failures and errors are printed with their line numbers.
    // Once the program has ended (Exit, the close box), no further line
    // runs: each is reported as not run.
    int run();

private:
    enum class Outcome { done, failed, error, quit };
    Outcome run_line(const QStringList& words);
    Outcome click(const QString& name);
    Outcome set(const QString& name, const QString& value);
    Outcome type(const QString& name, const QString& text);
    Outcome key(const QString& name);
    void take_focus(QWidget* box);
    void leave(QWidget* box);
    Outcome answer(const QStringList& words);
    Outcome mouse(const QStringList& words);
    Outcome sweeps(const QStringList& words);
    Outcome expect(const QString& name, const QString& expected);
    Outcome dump(const QString& path);
    enum class GrabWhat { display, window, waterfall, waterfall_window };
    Outcome grab(const QString& path, GrabWhat what = GrabWhat::display);

    Outcome fail(const QString& why);
    Outcome error(const QString& why);
    std::optional<QString> read_value(const QString& name);

    MainWindow& window_;
    QStringList lines_;
    int line_number_ = 0;
    // The lines before this one were run before start-up.
    int first_line_ = 1;
    bool start_up_failed_ = false;
};

}  // namespace ktr
