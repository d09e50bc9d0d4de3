// Trace files on the instrument started as the program starts, driven
// through its panel with dialogs answered from a queue: the unsaved-display
// guard with New, Exit and the close box; a display saved and opened again;
// YES then RESTORE; and what a save or an open that cannot be done leaves.

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_fixture.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::DialogKind;

// Each test runs on a freshly started program whose dialogs take their answers, in order, from the
// queue that answer() fills; the helpers below put the display into the states that the guard and
// the savers look at.
class TraceFiles : public ktr::test::StartedProgram {
protected:
    // RUN and PAUSE at once: the display counts as changed.
    void changed_display()
    {
        // RUN then PAUSE leaves display_changed at -1, the value that makes New, Exit and the
        // close box ask before anything is discarded.
        panel().click(ctl::RUN_BUTTON);
        panel().click(ctl::STOP_BUTTON);
        ASSERT_EQ(s().display_changed, -1);
    }
    void fill_memories()
    {
        // Values differ from cell to cell, so a cell read back shows which sample it was: cell 199
        // holds 199 in A, and cell 1 holds 200 - 1 = 199 in B.
        s().sweep_len = ktr::Variant::int16(500);
        for (int n = 0; n <= 500; ++n) {
            s().stored_a[n] = ktr::Cell::int16(static_cast<std::int16_t>(n % 200));
            s().stored_b[n] = ktr::Cell::int16(static_cast<std::int16_t>(200 - n % 200));
        }
    }
    // Used to check that the guard's question came exactly once, or not at all.
    int count_titled(const char* title) const { return static_cast<int>(messages_titled(title).size()); }
};

TEST_F(TraceFiles, TheGuardAsksOnlyAfterRunAndEachAnswerDoesWhatItSays)
{
    // The three ways out of a display that pass through the unsaved-display guard.
    enum class Command { new_display, exit, close_box };
    // One row per scripted reply: the dialog answers queued in order, whether the command then
    // went on, and whether saved.trc exists afterwards.
    const struct {
        const char* what;
        std::vector<std::pair<DialogKind, const char*>> answers;  // file names are in the working folder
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
    // Every row is tried with every command, which makes 15 cases.
    for (Command command : {Command::new_display, Command::exit, Command::close_box}) {
        for (const auto& a : answers) {
            // Restarting the fixture gives each case a freshly started program, so no state is
            // carried over from the previous case.
            TearDown();
            SetUp();
            // Removed first, so the existence check below reflects only this case.
            QFile::remove(path("saved.trc"));
            changed_display();
            fill_memories();
            // Message answers and the word cancel are queued as written; any other file answer
            // becomes a path in the test's working folder.
            for (const auto& [kind, value] : a.answers)
                answer(kind, QString::fromLatin1(value) == QLatin1String("cancel") || kind == DialogKind::message
                                 ? QString::fromLatin1(value)
                                 : path(value));
            bool went_on = false;
            switch (command) {
            case Command::new_display:
                panel().click(ctl::file_new);
                // Cell 3 held 3 after fill_memories, so a zero there means New cleared the
                // memories.
                went_on = s().stored_a[3] == ktr::Cell::int16(0);
                break;
            case Command::exit:
                panel().click(ctl::File_exit);
                went_on = instrument().program_ended();
                break;
            case Command::close_box:
                // The program ends exactly when the close is allowed.
                went_on = instrument().close_requested();
                EXPECT_EQ(instrument().program_ended(), went_on) << a.what;
                break;
            }
            EXPECT_EQ(went_on, a.goes_on) << a.what << " (command " << static_cast<int>(command) << ")";
            EXPECT_EQ(QFile::exists(path("saved.trc")), a.saved) << a.what;
            // The guard asks once in every case, including those where a save dialog follows.
            EXPECT_EQ(count_titled("display has changed"), 1) << a.what;
            // When the command stops, the display is still marked changed and the memories keep
            // what they held.
            if (!a.goes_on) {
                EXPECT_EQ(s().display_changed, -1) << a.what;
                EXPECT_EQ(s().stored_a[3], ktr::Cell::int16(3)) << a.what << ": nothing discarded";
            }
        }
    }
}

// Without RUN the display never counts as changed, so New and Exit go ahead without asking.
TEST_F(TraceFiles, WithoutRunNothingAsks)
{
    panel().click(ctl::file_new);
    EXPECT_EQ(count_titled("display has changed"), 0);
    EXPECT_EQ(panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  untitled");
    EXPECT_EQ(s().stored_b[20000], ktr::Cell::int16(0)) << "New clears to tag-2 zeros";
    panel().click(ctl::File_exit);
    EXPECT_TRUE(instrument().program_ended());
}

TEST_F(TraceFiles, ADisplaySavedAndOpenedAgainComesBackWithTraceAInView)
{
    fill_memories();
    panel().set_value(ctl::HScroll5, 321);
    panel().click(ctl::Command19);  // trace B VIEW
    answer(DialogKind::file, path("one.trc"));
    panel().click(ctl::save_traces);
    ASSERT_TRUE(QFile::exists(path("one.trc")));
    // 84 header bytes plus 501 cells in each of two memories at 4 bytes per filled cell: 84 + 4008
    // = 4092.
    EXPECT_EQ(bytes_of(path("one.trc")).size(), 84u + 501u * 2u * 4u);
    EXPECT_EQ(panel().caption(), "TELVO  KTR-58 SPECTRUM ANALYZER  " + path("one.trc").toStdString());
    // A successful save clears the changed flag.
    EXPECT_EQ(s().display_changed, 0);

    // New, the bar and trace B's mode are all moved off their saved states, so the open below must
    // bring each one back.
    panel().click(ctl::file_new);
    panel().set_value(ctl::HScroll5, 0);
    panel().click(ctl::Command23);  // trace B CLEAR-WRITE
    answer(DialogKind::file, path("one.trc"));
    panel().click(ctl::open_traces);
    EXPECT_EQ(s().stored_a[199], ktr::Cell::int16(199));
    EXPECT_EQ(s().stored_b[1], ktr::Cell::int16(199));
    EXPECT_EQ(s().display_a.number(), ktr::mode_view);
    EXPECT_EQ(s().display_b.number(), ktr::mode_view);
    EXPECT_EQ(panel().value(ctl::HScroll5), 321);
    // 0 means the file was read in the current layout on the first attempt.
    EXPECT_EQ(s().old_layout_retry, 0);
    EXPECT_EQ(s().file_path.to_text(), path("one.trc").toStdString());
    // The save through the current name asks nothing.
    const auto shown = dialogs().history().size();
    changed_display();
    answer(DialogKind::message, QStringLiteral("yes"));
    panel().click(ctl::file_new);
    EXPECT_EQ(dialogs().history().size(), shown + 1) << "the guard's question only";
}

TEST_F(TraceFiles, YesThenRestoreGivesBackTheSameAndThePort)
{
    fill_memories();
    panel().click(ctl::LPT2_address);
    panel().set_value(ctl::HScroll7, 100);
    panel().click(ctl::Command9);  // YES
    ASSERT_TRUE(QFile::exists(path("default.dat")));
    const auto file = bytes_of(path("default.dat"));
    // The defaults file is the trace file plus two bytes holding the port word, low byte first.
    ASSERT_EQ(file.size(), 84u + 501u * 2u * 4u + 2u);
    EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 2]), 0x78);  // 632 = 278H
    EXPECT_EQ(static_cast<unsigned char>(file[file.size() - 1]), 0x02);
    EXPECT_EQ(s().file_path.to_text(), "default.dat");

    // Port, bar and a memory cell are all changed, so RESTORE must undo all three from
    // default.dat.
    panel().click(ctl::LPT1_address);
    panel().set_value(ctl::HScroll7, 5);
    s().stored_a[7] = ktr::Cell::int16(99);
    panel().click(ctl::Command8);  // RESTORE
    EXPECT_TRUE(panel().checked(ctl::LPT2_address));
    EXPECT_FALSE(panel().checked(ctl::LPT1_address));
    EXPECT_EQ(panel().value(ctl::HScroll7), 100);
    EXPECT_EQ(s().stored_a[7], ktr::Cell::int16(7));
    EXPECT_TRUE(panel().caption().ends_with(" default.dat")) << panel().caption();
    // RESTORE names default.dat in the caption but leaves file_path empty.
    EXPECT_EQ(s().file_path.to_text(), "") << "the last dialog name: none yet";
}

TEST_F(TraceFiles, ASaveThatFailsKeepsEverythingAndSaysWhy)
{
    fill_memories();
    answer(DialogKind::file, path("kept.trc"));
    panel().click(ctl::save_traces);
    const auto kept = bytes_of(path("kept.trc"));
    const std::string caption = panel().caption();
    changed_display();
    // The folder is removed after the answer is queued, so the chosen path no longer has a folder
    // when the save tries to write.
    QDir().mkpath(path("gone"));
    answer(DialogKind::file, path("gone/new.trc"));
    QDir(path("gone")).removeRecursively();
    panel().click(ctl::save_traces);
    // One message titled File names the path that failed.
    EXPECT_EQ(count_titled("File"), 1);
    EXPECT_TRUE(dialogs().history().back().text.contains(path("gone/new.trc")));
    // The failed save leaves the name, caption, changed flag and the earlier file as they were.
    EXPECT_EQ(s().file_path.to_text(), path("kept.trc").toStdString());
    EXPECT_EQ(panel().caption(), caption);
    EXPECT_EQ(s().display_changed, -1);
    EXPECT_EQ(bytes_of(path("kept.trc")), kept);
}

TEST_F(TraceFiles, AfterYesATraceSaveAsksForANameInsteadOfWritingDefaults)
{
    fill_memories();
    // After YES, file_path is default.dat, so the guard's save must ask for a name rather than
    // overwrite the defaults.
    panel().click(ctl::Command9);  // YES: file_path is default.dat
    const auto defaults = bytes_of(path("default.dat"));
    changed_display();
    answer(DialogKind::message, QStringLiteral("yes"));
    answer(DialogKind::file, path("asked.trc"));
    panel().click(ctl::file_new);
    EXPECT_TRUE(QFile::exists(path("asked.trc")));
    EXPECT_EQ(bytes_of(path("default.dat")), defaults);
}

TEST_F(TraceFiles, OpeningWhatIsNotThereAppliesNothingAndRestoringWithoutDefaultsGivesTheFactorySettings)
{
    const std::string caption = panel().caption();
    answer(DialogKind::file, path("missing.trc"));
    // The open finds no file and shows one File message, and the caption stays the same.
    panel().click(ctl::open_traces);
    EXPECT_FALSE(QFile::exists(path("missing.trc"))) << "a reader never creates a file";
    EXPECT_EQ(count_titled("File"), 1);
    EXPECT_EQ(panel().caption(), caption);

    // RESTORE without default.dat: the settings of a first start, without a
    // message and without writing a file.
    panel().set_value(ctl::VScroll4, -30);
    // These settings are moved off their first-start values so that RESTORE has something to
    // reset.
    panel().set_value(ctl::HScroll1, 50);
    panel().set_text(ctl::Text5, "300");
    s().sweep_len = ktr::Variant::int16(1200);
    panel().click(ctl::Command8);
    // Still one File message, so RESTORE without default.dat adds no message of its own.
    EXPECT_EQ(count_titled("File"), 1);
    EXPECT_FALSE(QFile::exists(path("default.dat")));
    EXPECT_EQ(panel().value(ctl::VScroll4), ktr::factory_horizontal_gain);
    // 27 and "250" are the first-start values of the bar and the centre box.
    EXPECT_EQ(panel().value(ctl::HScroll1), 27);
    EXPECT_EQ(panel().text(ctl::Text5), "250");
    EXPECT_EQ(s().sweep_len, ktr::Variant::int16(ktr::factory_sweep_len));
    EXPECT_EQ(panel().caption(), caption);
}

}  // namespace
