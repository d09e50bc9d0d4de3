// Files through the window: the unsaved-display guard with New, Exit and the
// close box; a display saved and opened again; YES then RESTORE; and what a
// save or an open that cannot be done leaves.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QScrollBar>

#include <fstream>
#include <iterator>

#include "app/dialog_service.h"
#include "window_fixture.h"

namespace {

using ktr::DialogKind;

class Files : public AnsweredWindow {
protected:
    // RUN and PAUSE at once: the display counts as changed.
    void changed_display()
    {
        click("RUN_BUTTON");
        click("STOP_BUTTON");
        ASSERT_EQ(s().display_changed, -1);
    }
    void fill_memories()
    {
        s().sweep_len = ktr::Variant::int16(500);
        for (int n = 0; n <= 500; ++n) {
            s().stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(n % 200));
            s().stored_b[n] = ktr::Cell::int16(static_cast<std::int16_t>(200 - n % 200));
        }
    }
    int messages_titled(const char* title)
    {
        int n = 0;
        for (const auto& d : window().common_dialog().history())
            n += d.kind == DialogKind::message && d.title == QLatin1String(title);
        return n;
    }
};

TEST_F(Files, TheGuardAsksOnlyAfterRunAndEachAnswerDoesWhatItSays)
{
    enum class Command { new_display, exit, close_box };
    const struct {
        const char* what;
        std::vector<std::pair<DialogKind, const char*>> answers;  // "{dir}/" is the working folder
        bool goes_on;
        bool saved;
    } answers[] = {
        {"Yes saves, then goes on", {{DialogKind::message, "yes"}, {DialogKind::file, "saved.trc"}}, true, true},
        {"No goes on without saving", {{DialogKind::message, "no"}}, true, false},
        {"Cancel stops", {{DialogKind::message, "cancel"}}, false, false},
        {"Yes, then the save dialog cancelled, goes on",
         {{DialogKind::message, "yes"}, {DialogKind::file, "cancel"}}, true, false},
        {"Yes, then a save that fails, stops",
         {{DialogKind::message, "yes"}, {DialogKind::file, "no/such/folder/x.trc"}, {DialogKind::message, "ok"}},
         false, false},
    };
    for (Command command : {Command::new_display, Command::exit, Command::close_box}) {
        for (const auto& a : answers) {
            TearDown();
            SetUp();
            QFile::remove(path("saved.trc"));
            changed_display();
            fill_memories();
            for (const auto& [kind, value] : a.answers)
                answer(kind, QString::fromLatin1(value) == QLatin1String("cancel") || kind == DialogKind::message
                                 ? QString::fromLatin1(value)
                                 : path(value));
            bool went_on = false;
            switch (command) {
            case Command::new_display:
                click("file_new");
                went_on = s().stored_a[3] == ktr::Cell::int16(0);
                break;
            case Command::exit:
                click("File_exit");
                went_on = window().program_ended();
                break;
            case Command::close_box:
                went_on = window().close();
                EXPECT_EQ(window().program_ended(), went_on) << a.what;
                break;
            }
            EXPECT_EQ(went_on, a.goes_on) << a.what << " (command " << static_cast<int>(command) << ")";
            EXPECT_EQ(QFile::exists(path("saved.trc")), a.saved) << a.what;
            EXPECT_EQ(messages_titled("display has changed"), 1) << a.what;
            if (!a.goes_on) {
                EXPECT_EQ(s().display_changed, -1) << a.what;
                EXPECT_EQ(s().stored_a[3], ktr::Cell::int16(3)) << a.what << ": nothing discarded";
            }
        }
    }
}

TEST_F(Files, WithoutRunNothingAsks)
{
    click("file_new");
    EXPECT_EQ(messages_titled("display has changed"), 0);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("TELVO  KTR-58 SPECTRUM ANALYZER  untitled"));
    EXPECT_EQ(s().stored_b[20000], ktr::Cell::int16(0)) << "New clears to tag-2 zeros";
    click("File_exit");
    EXPECT_TRUE(window().program_ended());
}

TEST_F(Files, ADisplaySavedAndOpenedAgainComesBackWithTraceAInView)
{
    fill_memories();
    qobject_cast<QScrollBar*>(control("HScroll5"))->setValue(321);
    click("Command19");  // trace B VIEW
    answer(DialogKind::file, path("one.trc"));
    click("save_traces");
    ASSERT_TRUE(QFile::exists(path("one.trc")));
    EXPECT_EQ(bytes_of(path("one.trc")).size(), 84u + 501u * 2u * 4u);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("TELVO  KTR-58 SPECTRUM ANALYZER  ") + path("one.trc"));
    EXPECT_EQ(s().display_changed, 0);

    click("file_new");
    qobject_cast<QScrollBar*>(control("HScroll5"))->setValue(0);
    click("Command23");  // trace B CLEAR-WRITE
    answer(DialogKind::file, path("one.trc"));
    click("open_traces");
    EXPECT_EQ(s().stored_a[199], ktr::Cell::int16(199));
    EXPECT_EQ(s().stored_b[1], ktr::Cell::int16(199));
    EXPECT_EQ(s().display_a.number(), ktr::mode_view);
    EXPECT_EQ(s().display_b.number(), ktr::mode_view);
    EXPECT_EQ(property("HScroll5", "value"), QStringLiteral("321"));
    EXPECT_EQ(s().old_layout_retry, 0);
    EXPECT_EQ(s().file_path.to_text(), path("one.trc").toStdString());
    // The save through the current name asks nothing.
    const auto dialogs = window().common_dialog().history().size();
    changed_display();
    answer(DialogKind::message, QStringLiteral("yes"));
    click("file_new");
    EXPECT_EQ(window().common_dialog().history().size(), dialogs + 1) << "the guard's question only";
}

TEST_F(Files, YesThenRestoreGivesBackTheSameAndThePort)
{
    fill_memories();
    click("LPT2_address");
    qobject_cast<QScrollBar*>(control("HScroll7"))->setValue(100);
    click("Command9");  // YES
    ASSERT_TRUE(QFile::exists(path("default.dat")));
    const auto file = bytes_of(path("default.dat"));
    ASSERT_EQ(file.size(), 84u + 501u * 2u * 4u + 2u);
    EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 2]), 0x78);  // 632 = 278H
    EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 1]), 0x02);
    EXPECT_EQ(s().file_path.to_text(), "default.dat");

    click("LPT1_address");
    qobject_cast<QScrollBar*>(control("HScroll7"))->setValue(5);
    s().stored_a[7] = ktr::Cell::int16(99);
    click("Command8");  // RESTORE
    EXPECT_EQ(property("LPT2_address", "checked"), QStringLiteral("-1"));
    EXPECT_EQ(property("LPT1_address", "checked"), QStringLiteral("0"));
    EXPECT_EQ(property("HScroll7", "value"), QStringLiteral("100"));
    EXPECT_EQ(s().stored_a[7], ktr::Cell::int16(7));
    EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral(" default.dat")));
    EXPECT_EQ(s().file_path.to_text(), "") << "the last dialog name: none yet";
}

TEST_F(Files, ASaveThatFailsKeepsEverythingAndSaysWhy)
{
    fill_memories();
    answer(DialogKind::file, path("kept.trc"));
    click("save_traces");
    const auto kept = bytes_of(path("kept.trc"));
    const QString caption = window().windowTitle();
    changed_display();
    QDir().mkpath(path("gone"));
    answer(DialogKind::file, path("gone/new.trc"));
    QDir(path("gone")).removeRecursively();
    click("save_traces");
    EXPECT_EQ(messages_titled("File"), 1);
    EXPECT_TRUE(window().common_dialog().history().back().text.contains(path("gone/new.trc")));
    EXPECT_EQ(s().file_path.to_text(), path("kept.trc").toStdString());
    EXPECT_EQ(window().windowTitle(), caption);
    EXPECT_EQ(s().display_changed, -1);
    EXPECT_EQ(bytes_of(path("kept.trc")), kept);
}

TEST_F(Files, AfterYesATraceSaveAsksForANameInsteadOfWritingDefaults)
{
    fill_memories();
    click("Command9");  // YES: file_path is default.dat
    const auto defaults = bytes_of(path("default.dat"));
    changed_display();
    answer(DialogKind::message, QStringLiteral("yes"));
    answer(DialogKind::file, path("asked.trc"));
    click("file_new");
    EXPECT_TRUE(QFile::exists(path("asked.trc")));
    EXPECT_EQ(bytes_of(path("default.dat")), defaults);
}

TEST_F(Files, OpeningWhatIsNotThereAppliesNothingAndRestoringWithoutDefaultsGivesTheFactorySettings)
{
    const QString caption = window().windowTitle();
    answer(DialogKind::file, path("missing.trc"));
    click("open_traces");
    EXPECT_FALSE(QFile::exists(path("missing.trc"))) << "a reader never creates a file";
    EXPECT_EQ(messages_titled("File"), 1);
    EXPECT_EQ(window().windowTitle(), caption);

    // RESTORE without default.dat: the settings of a first start, without a
    // message and without writing a file.
    auto& panel = window().form();
    panel.set_value(ktr::ctl::VScroll4, -30);
    panel.set_value(ktr::ctl::HScroll1, 50);
    panel.set_text(ktr::ctl::Text5, "300");
    window().state().sweep_len = ktr::Variant::int16(1200);
    click("Command8");
    EXPECT_EQ(messages_titled("File"), 1);
    EXPECT_FALSE(QFile::exists(path("default.dat")));
    EXPECT_EQ(panel.value(ktr::ctl::VScroll4), ktr::factory_horizontal_gain);
    EXPECT_EQ(panel.value(ktr::ctl::HScroll1), 27);
    EXPECT_EQ(panel.text(ktr::ctl::Text5), "250");
    EXPECT_EQ(window().state().sweep_len, ktr::Variant::int16(ktr::factory_sweep_len));
    EXPECT_EQ(window().windowTitle(), caption);
}

}  // namespace
