// A started main window for the window tests, in a working folder of its own
// so that no defaults file of another run is read.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/state_dump.h"

class StartedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        window_ = std::make_unique<ktr::MainWindow>(ktr::CommandLine{});
        window_->Form_Load();
    }
    void TearDown() override
    {
        window_.reset();
        QDir::setCurrent(previous_);
    }

    ktr::MainWindow& window() { return *window_; }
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
};
