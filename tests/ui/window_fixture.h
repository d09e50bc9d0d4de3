// A started main window for the window tests, in a working folder of its own
// so that no defaults file of another run is read.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <ostream>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "adapter/simulated_adapter.h"
#include "app/dialog_service.h"
#include "app/event_pump.h"
#include "app/main_window.h"
#include "script/state_dump.h"

// Processes window events until `done` holds (true) or `ms` have passed
// (false).
template <class Done>
bool process_until(int ms, Done done)
{
    return ktr::process_events_until(ms, done);
}

inline void process_for(int ms)
{
    ktr::process_events_for(ms);
}

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StartedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        ktr::CommandLine options;
        options.access = ktr::PortAccess::simulated;
        window_ = std::make_unique<ktr::MainWindow>(options, make_port());
        if (script_dialogs()) window_->common_dialog().use_script_answers();
        window_->Form_Load();
    }
    void TearDown() override
    {
        const bool ended = window_->program_ended();
        window_.reset();
        QDir::setCurrent(previous_);
        // A test that ended the program told the application to exit, after
        // which no event loop runs: one turn of the application's own loop
        // takes that back, so the next test in this process runs as in one
        // of its own.
        if (ended) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
    }

    // Where the simulated adapter's bytes come from: the analyzer, unless a
    // test feeds a stream.
    virtual std::unique_ptr<ktr::ByteSource> make_source()
    {
        return std::make_unique<ktr::AnalyzerModel>(ktr::AnalyzerSettings{});
    }

    virtual std::unique_ptr<ktr::PortIo> make_port()
    {
        auto port = std::make_unique<ktr::SimulatedAdapter>(make_source(), ktr::lpt1_base);
        adapter_ = port.get();
        return port;
    }
    // Dialogs answered from a queue instead of shown (none queued: cancelled).
    virtual bool script_dialogs() const { return false; }

    ktr::MainWindow& window() { return *window_; }
    ktr::SimulatedAdapter& adapter() { return *adapter_; }
    QObject* control(const char* name) { return ktr::find_control(*window_, QString::fromLatin1(name)); }
    QString property(const char* name, const char* prop)
    {
        QObject* c = control(name);
        if (!c) return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
        return ktr::control_property(c, QString::fromLatin1(prop)).value_or(QStringLiteral("<none>"));
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    std::unique_ptr<ktr::MainWindow> window_;
    ktr::SimulatedAdapter* adapter_ = nullptr;
};

// A started window whose dialogs are answered from a queue, with the
// helpers the file and picture tests share.
class AnsweredWindow : public StartedWindow {
protected:
    bool script_dialogs() const override { return true; }
    ktr::InstrumentState& s() { return window().state(); }
    // Clicks a button or chooses a menu item, as the user would.
    void click(const char* name)
    {
        QObject* c = control(name);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) b->click();
        else if (auto* a = qobject_cast<QAction*>(c)) a->trigger();
        else FAIL() << name;
    }
    void answer(ktr::DialogKind kind, const QString& value) { window().common_dialog().queue_answer(kind, value); }
    // A name in the test's working folder.
    QString path(const char* name) { return QDir::current().absoluteFilePath(QString::fromLatin1(name)); }
    static std::vector<char> bytes_of(const QString& file)
    {
        std::ifstream in(file.toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};
