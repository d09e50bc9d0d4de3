// Sweep recording through the window: where its menu items sit in the File
// menu and how the status beside the menus shows a recording. What the
// recording and the replay do is the instrument's, tested on it without a
// window (tests/instrument/test_recording_desk.cpp).

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include "app/dialog_service.h"
#include "window_fixture.h"

namespace {

using ktr::DialogKind;

class Recording : public StartedWindow {
protected:
    bool script_dialogs() const override { return true; }
    // Clicks a button or chooses a menu item, as the user would.
    void click(const char* name)
    {
        QObject* c = control(name);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) b->click();
        else if (auto* a = qobject_cast<QAction*>(c)) a->trigger();
        else FAIL() << name;
    }
    void answer(DialogKind kind, const QString& value) { window().common_dialog().queue_answer(kind, value); }
    QString path(const char* name) { return QDir::current().absoluteFilePath(QString::fromLatin1(name)); }
    QString status() { return property("record_status", "caption"); }
};

TEST_F(Recording, TheItemsComeAfterEveryItemTheFileMenuHad)
{
    auto* file = qobject_cast<QMenu*>(control("filename"));
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    auto place = [&](const char* name) { return items.indexOf(qobject_cast<QAction*>(control(name))); };
    EXPECT_GE(place("File_exit"), 0);
    EXPECT_GT(place("record_sweeps"), place("File_exit"));
    EXPECT_EQ(place("stop_recording"), place("record_sweeps") + 1);
    EXPECT_EQ(place("replay_recording"), place("stop_recording") + 1);
    EXPECT_EQ(property("record_sweeps", "caption"), QStringLiteral("&Record sweeps\u2026"));
    EXPECT_EQ(property("stop_recording", "caption"), QStringLiteral("S&top recording"));
    EXPECT_EQ(property("replay_recording", "caption"), QStringLiteral("Rep&lay recording\u2026"));
    EXPECT_EQ(property("record_sweeps", "enabled"), "-1");
    EXPECT_EQ(property("stop_recording", "enabled"), "0") << "nothing to stop yet";
    EXPECT_EQ(property("record_status", "visible"), "0") << "nothing recorded or replayed yet";
}

// The recording status beside the menus shows the line the instrument
// holds, with the file it goes to in the tooltip, while recording and after.
TEST_F(Recording, TheStatusBesideTheMenusShowsTheRecordingWithItsFileInTheTooltip)
{
    answer(DialogKind::file, path("live.ktrec"));
    click("record_sweeps");
    EXPECT_EQ(property("record_sweeps", "enabled"), "0");
    EXPECT_EQ(property("stop_recording", "enabled"), "-1");
    EXPECT_EQ(property("record_status", "visible"), "-1");
    EXPECT_TRUE(status().contains(QStringLiteral("Recording: 0 sweeps"))) << status().toStdString();
    EXPECT_TRUE(property("record_status", "tooltip").contains(QStringLiteral("Recording every sweep into ") +
                                                              path("live.ktrec")))
        << property("record_status", "tooltip").toStdString();
    click("stop_recording");
    EXPECT_EQ(property("record_sweeps", "enabled"), "-1");
    EXPECT_EQ(property("stop_recording", "enabled"), "0");
    EXPECT_EQ(property("record_status", "visible"), "-1");
    EXPECT_TRUE(status().contains(QStringLiteral("Recorded: 0 sweeps"))) << status().toStdString();
    EXPECT_TRUE(property("record_status", "tooltip").contains(QStringLiteral("recorded into ") + path("live.ktrec")))
        << property("record_status", "tooltip").toStdString();
}

}  // namespace
