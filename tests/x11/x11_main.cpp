// The window tests on a real X server: one application object on the xcb
// platform for the whole run. CTest starts each run under xvfb-run.
#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "x11_tests: no X display (DISPLAY is empty); run them under xvfb-run -a\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
