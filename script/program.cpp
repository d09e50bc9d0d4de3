#include "script/program.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "adapter/port_factory.h"
#include "app/main_window.h"
#include "script/script_runner.h"
#include "state/command_line.h"

namespace ktr {

int run_program(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = parse_command_line(args);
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

    QStringList script;
    if (!parsed.options.script_path.empty()) {
        QFile file(QString::fromStdString(parsed.options.script_path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "ktr58: cannot read the script %s: %s\n", parsed.options.script_path.c_str(),
                         file.errorString().toLocal8Bit().constData());
            return 2;
        }
        script = QTextStream(&file).readAll().split(QLatin1Char('\n'));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ktr58"));
    QApplication::setApplicationVersion(QStringLiteral(KTR58_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    QApplication::setFont(font);

    MainWindow window(parsed.options, std::move(port));
    window.Form_Load();

    if (parsed.options.script_path.empty()) return QApplication::exec();

    ScriptRunner runner(window, script);
    int status = 0;
    QTimer::singleShot(0, &window, [&] {
        status = runner.run();
        QApplication::exit(status);
    });
    QApplication::exec();
    return status;
}

}  // namespace ktr
