// Real X events for the window tests on the xcb platform: xdotool, another
// process, sends key presses and pointer moves and clicks through the X
// server's XTEST extension, and the window receives them from the server as
// it would a person's. While xdotool runs, the window's events are
// processed, so that what it waits for (--sync) can happen.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "ui/window_fixture.h"

// Runs `xdotool ARGS...` to its end (at most `ms`), processing the window's
// events meanwhile.
inline ::testing::AssertionResult xdotool(const QStringList& args, int ms = 10000)
{
    QProcess xdo;
    xdo.setProcessChannelMode(QProcess::MergedChannels);
    xdo.start(QStringLiteral("xdotool"), args);
    const QString command = QStringLiteral("xdotool ") + args.join(QLatin1Char(' '));
    if (!xdo.waitForStarted(ms))
        return ::testing::AssertionFailure() << command.toStdString() << ": could not start ("
                                             << xdo.errorString().toStdString() << ")";
    if (!process_until(ms, [&] { return xdo.state() == QProcess::NotRunning; })) {
        xdo.kill();
        xdo.waitForFinished(2000);
        return ::testing::AssertionFailure() << command.toStdString() << ": still running after " << ms << " ms";
    }
    const QString output = QString::fromLocal8Bit(xdo.readAll()).trimmed();
    if (xdo.exitStatus() != QProcess::NormalExit || xdo.exitCode() != 0)
        return ::testing::AssertionFailure() << command.toStdString() << ": exit code " << xdo.exitCode() << " "
                                             << output.toStdString();
    return ::testing::AssertionSuccess();
}

// A point of a widget in the screen's coordinates, as xdotool takes them.
inline QStringList screen_point(const QWidget* widget, QPoint local)
{
    const QPoint p = widget->mapToGlobal(local);
    return {QString::number(p.x()), QString::number(p.y())};
}

// Moves the pointer onto `local` of `widget` and clicks the left button
// there, with real pointer events.
inline ::testing::AssertionResult click_at(const QWidget* widget, QPoint local)
{
    return xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + screen_point(widget, local) +
                   QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

inline ::testing::AssertionResult click_on(const QWidget* widget)
{
    return click_at(widget, widget->rect().center());
}

// Presses the keys named (X keysyms, "ctrl+a", "Tab"), one after the other.
inline ::testing::AssertionResult press_keys(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

// Types `text` character by character with the keys that make it.
inline ::testing::AssertionResult type_text(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text});
}

// A started main window on the X server, shown and holding the input focus.
// With no window manager to give it the focus, xdotool sets the X input
// focus on it.
class RealWindow : public StartedWindow {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        StartedWindow::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(window().isVisible()) << "start-up shows the window";
        ASSERT_TRUE(process_until(10000, [&] {
            return window().windowHandle() && window().windowHandle()->isExposed();
        })) << "the window is exposed on the X server";
        ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::number(window().winId())}));
        ASSERT_TRUE(process_until(10000, [&] { return window().isActiveWindow(); }))
            << "the window has the input focus";
    }
};
