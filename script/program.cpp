/*
 * Starts the program from its arguments. `ports` and the file verbs are handled before any Qt
 * application exists, so they need no display. Otherwise the options are parsed, the port is made
 * and any replay recording and script are read, each failure ending with status 2 and a message.
 * After that the application and window are created. Without a script, Form_Load runs and the
 * event loop's result is the exit status. With one, the runner answers start-up dialogs first and
 * its result becomes the exit status.
 */
#include "script/program.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "adapter/parport_list.h"
#include "adapter/port_factory.h"
#include "adapter/sweep_recording.h"
#include "app/event_pump.h"
#include "app/main_window.h"
#include "script/script_runner.h"
#include "script/tool_verbs.h"
#include "state/command_line.h"

namespace ktr {
namespace {

// `ktr58 ports`: the machine's parallel ports. No window, so that it runs
// without a display server too.
int list_ports(const std::vector<std::string>& args)
{
    // `args` still holds "ports" itself, so any further word is refused with status 2.
    if (args.size() > 1) {
        std::fprintf(stderr, "ktr58: ports takes no options\n");
        return 2;
    }
    std::fputs(parport_listing_text(list_parports()).c_str(), stdout);
    return 0;
}

// The environment's say in the port access: KTR58_PARPORT names a device.
std::string parport_variable()
{
    const char* value = std::getenv("KTR58_PARPORT");
    // An unset variable gives an empty string.
    return value ? value : "";
}

}  // namespace

int run_program(int argc, char* argv[])
{
    // Drops the program name; argc and argv are still passed whole to the application and the file
    // verbs.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "ports") return list_ports(args);
    if (!args.empty() && is_file_verb(args.front()))
        return run_file_verb(args.front(), std::vector<std::string>(args.begin() + 1, args.end()), argc, argv);
    // A non-empty `error` means the command line was refused; help and version are only checked
    // after that.
    const auto parsed = parse_command_line(args, parport_variable());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ktr58: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.show_help) {
        std::fputs(command_line_help().c_str(), stdout);
        return 0;
    }
    if (parsed.options.show_version) {
        std::printf("ktr58 %s\n", KTR58_VERSION);
        return 0;
    }

    std::string port_error;
    auto port = make_port(parsed.options, port_error);
    if (!port) {
        std::fprintf(stderr, "ktr58: %s\n", port_error.c_str());
        return 2;
    }
    // --replay: the recording is read before any window, so that one that
    // cannot be replayed is named here; damage is told here once, and the
    // sweeps before it are replayed.
    std::optional<Recording> replay;
    const std::string& replay_path = parsed.options.simulation.replay_path;
    if (!replay_path.empty()) {
        // Reuses port_error as the message holder for the recording.
        replay = read_recording(replay_path, port_error);
        if (!replay) {
            std::fprintf(stderr, "ktr58: %s\n", port_error.c_str());
            return 2;
        }
        // Damage is reported but does not stop the run; the sweeps before it are still replayed.
        if (!replay->damage.empty())
            std::fprintf(stderr, "ktr58: %s\n", recording_damage_text(replay_path, *replay).c_str());
    }

    QStringList script;
    if (!parsed.options.script_path.empty()) {
        QFile file(QString::fromStdString(parsed.options.script_path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "ktr58: cannot read the script %s: %s\n", parsed.options.script_path.c_str(),
                         file.errorString().toLocal8Bit().constData());
            return 2;
        }
        // A trailing newline leaves an empty last entry in the list.
        script = QTextStream(&file).readAll().split(QLatin1Char('\n'));
    }

    use_least_timer_slack();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ktr58"));
    QApplication::setApplicationVersion(QStringLiteral(KTR58_VERSION));
    use_program_look();

    // The window takes ownership of the port.
    MainWindow window(parsed.options, std::move(port));
    if (parsed.options.script_path.empty()) {
        window.Form_Load();
        if (replay) window.start_replay(std::move(*replay), replay_path);
        return QApplication::exec();
    }

    // A script answers start-up's dialogs from its head: nobody is there to.
    ScriptRunner runner(window, script);
    // The answers must be queued before Form_Load, which is when start-up's dialogs appear.
    runner.answer_start_up();
    window.Form_Load();
    if (replay) window.start_replay(std::move(*replay), replay_path);
    // A non-zero status from the start-up check ends the program before the event loop starts.
    if (const int status = runner.check_start_up()) return status;
    int status = 0;
    // A zero-delay single shot runs the script once the event loop is running. Its status is kept
    // by reference and returned after exec() comes back.
    QTimer::singleShot(0, &window, [&] {
        status = runner.run();
        QApplication::exit(status);
    });
    QApplication::exec();
    return status;
}

}  // namespace ktr
