// Sweep recording and replay on the instrument started as the program
// starts, its run loop ticked by the test: a live run recorded and replayed
// into MAX HOLD ends with the memories of the live run; a damaged recording
// replays the whole sweeps before the damage and says so; a recording that
// cannot be written, at its start or when the disk fills up, says so once
// and changes nothing else.

#include <QFile>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapter/port_factory.h"
#include "adapter/sweep_recording.h"
#include "files/csv_export.h"
#include "files/recording_settings.h"
#include "files/setup_steps.h"
#include "traces/trace_memory.h"
#include "instrument_fixture.h"
#include "../core/file_size_limit.h"

namespace {

namespace ctl = ktr::ctl;
using ktr::DialogKind;

bool running(ktr::HeadlessInstrument& h) { return h->state().running.number() != 0; }

// A sweep as the reader takes it: 498 samples and the closing 0.
std::vector<std::uint8_t> sweep(std::uint8_t level)
{
    std::vector<std::uint8_t> b(498, level);
    b.push_back(0);
    return b;
}

void write_bytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_bytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RecordingDesk : public ktr::test::StartedProgram {
protected:
    // The recording status beside the menus, as the panel holds it.
    QString status() { return QString::fromStdString(panel().text(ctl::record_status)); }
    // The tips the window shows over the status.
    QString status_tips() { return host().recording_status.tips.join(QLatin1Char('\n')); }
};

// The first cell where two rows differ, or -1.
int first_difference(const ktr::VariantRow& a, const ktr::VariantRow& b)
{
    for (int i = 0; i <= ktr::VariantRow::last_index; ++i)
        if (!(a[i] == b[i])) return i;
    return -1;
}

TEST_F(RecordingDesk, AReplayIntoMaxHoldEndsWithTheMemoriesAndTheWaterfallOfTheLiveRun)
{
    panel().click(ctl::show_waterfall);
    panel().click(ctl::Command29);  // trace A MAX HOLD
    panel().click(ctl::Command23);  // trace B CLEAR-WRITE
    answer(DialogKind::file, path("live.ktrec"));
    panel().click(ctl::record_sweeps);
    EXPECT_FALSE(panel().enabled(ctl::record_sweeps));
    EXPECT_TRUE(panel().enabled(ctl::stop_recording));
    EXPECT_TRUE(panel().visible(ctl::record_status));
    EXPECT_TRUE(status().contains(QStringLiteral("Recording: 0 sweeps"))) << status().toStdString();
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 12; }));
    panel().click(ctl::STOP_BUTTON);
    panel().click(ctl::stop_recording);
    const std::uint64_t live_sweeps = instrument().sweeps_captured();
    EXPECT_TRUE(status().contains(QStringLiteral("Recorded: %1 sweeps").arg(live_sweeps))) << status().toStdString();
    EXPECT_TRUE(panel().enabled(ctl::record_sweeps));
    EXPECT_FALSE(panel().enabled(ctl::stop_recording));
    const auto& live = s();

    // The program started again with --replay=live.ktrec, as run_program does it.
    ktr::CommandLine options;
    options.access = ktr::PortAccess::simulated;
    options.simulation.replay_path = path("live.ktrec").toStdString();
    std::string error;
    auto recording = ktr::read_recording(options.simulation.replay_path, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->sweeps.size(), live_sweeps);
    EXPECT_TRUE(recording->damage.empty()) << recording->damage;
    auto port = ktr::make_port(options, error);
    ASSERT_TRUE(port) << error;
    ktr::HeadlessInstrument replay(std::move(port), ktr::StartUp::program, std::nullopt, options);
    replay->start_replay(std::move(*recording), options.simulation.replay_path);
    ktr::Panel& played_panel = replay->panel();
    EXPECT_EQ(played_panel.text(ctl::Label15), "LDX-40 Detected");
    EXPECT_TRUE(played_panel.text(ctl::record_status).find("Replay: 0 of") != std::string::npos);

    played_panel.click(ctl::show_waterfall);
    played_panel.click(ctl::Command29);
    played_panel.click(ctl::Command23);
    played_panel.click(ctl::RUN_BUTTON);
    ASSERT_TRUE(ktr::test::tick_until(replay, [&] { return !running(replay); })) << replay->sweeps_captured();
    // The end of the replay is a finished byte stream: the adapter stops answering.
    EXPECT_NE(played_panel.text(ctl::Label15).find("stopped answering"), std::string::npos);
    EXPECT_EQ(replay->sweeps_captured(), live_sweeps);
    const std::string done = "Replay done: " + std::to_string(live_sweeps) + " sweeps";
    EXPECT_NE(played_panel.text(ctl::record_status).find(done), std::string::npos)
        << played_panel.text(ctl::record_status);

    const auto& played = replay->state();
    ASSERT_GT(live.stored_a[100].number(), 0) << "the live run held something to compare";
    EXPECT_EQ(first_difference(played.stored_a, live.stored_a), -1) << "trace A's MAX HOLD memory";
    EXPECT_EQ(first_difference(played.stored_b, live.stored_b), -1) << "trace B's last sweep";
    EXPECT_EQ(played.stored_a_n, live.stored_a_n);
    EXPECT_EQ(played.stored_b_n, live.stored_b_n);
    EXPECT_EQ(played.sweep_len, live.sweep_len);
    EXPECT_EQ(first_difference(played.sweep_raw, live.sweep_raw), -1);
    // The replay filled the waterfall as the live sweeps did, row for row.
    EXPECT_EQ(replay->waterfall_feed().pane().rows_filled(), static_cast<int>(live_sweeps));
    EXPECT_TRUE(replay->waterfall_feed().pane().picture() == instrument().waterfall_feed().pane().picture());
}

TEST_F(RecordingDesk, ADamagedRecordingReplaysTheWholeSweepsBeforeTheDamageAndSaysSo)
{
    std::vector<std::uint8_t> file = ktr::recording_header_bytes({0, 0});
    std::vector<std::size_t> starts;
    for (int k = 0; k < 5; ++k) {
        starts.push_back(file.size());
        const auto bytes = sweep(static_cast<std::uint8_t>(40 + 20 * k));
        const auto record = ktr::sweep_record_bytes(static_cast<std::uint64_t>(k) * 30'000, bytes.data(), bytes.size());
        file.insert(file.end(), record.begin(), record.end());
    }
    auto cut = file;
    cut.resize(starts[3] + 16 + 200);  // in the middle of the fourth sweep
    auto wrong_sum = file;
    wrong_sum[starts[2] + 16 + 100] ^= 0x01;  // a sample of the third sweep
    write_bytes(path("cut.ktrec"), cut);
    write_bytes(path("wrong_sum.ktrec"), wrong_sum);

    const struct {
        const char* name;
        std::uint64_t kept;
        const char* damage;
    } cases[] = {{"cut.ktrec", 3, "the last record is cut off"}, {"wrong_sum.ktrec", 2, "checksum does not match"}};
    // One after the other in the same instrument: each replay takes the port of the one before.
    for (const auto& c : cases) {
        const auto told = messages_titled("Replay recording").size();
        answer(DialogKind::file, path(c.name));
        answer(DialogKind::message, QStringLiteral("ok"));
        panel().click(ctl::replay_recording);
        const auto messages = messages_titled("Replay recording");
        ASSERT_EQ(messages.size(), told + 1) << c.name;
        const QString& text = messages.back()->text;
        EXPECT_TRUE(text.contains(path(c.name) + QStringLiteral(" is damaged at byte"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.damage))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1 whole sweeps").arg(c.kept))) << text.toStdString();
        EXPECT_EQ(panel().text(ctl::Label15), "LDX-40 Detected");
        EXPECT_TRUE(panel().enabled(ctl::RUN_BUTTON));

        const auto before = instrument().sweeps_captured();
        panel().click(ctl::RUN_BUTTON);
        ASSERT_TRUE(tick_until([&] { return !running(headless()); })) << c.name;
        EXPECT_EQ(instrument().sweeps_captured() - before, c.kept) << c.name;
        EXPECT_TRUE(status().contains(QStringLiteral("Replay ended (damaged): %1 sweeps").arg(c.kept)))
            << status().toStdString();
        EXPECT_TRUE(status_tips().contains(QString::fromLatin1(c.damage))) << status_tips().toStdString();
        EXPECT_EQ(messages_titled("Replay recording").size(), told + 1) << "told once";
    }
}

TEST_F(RecordingDesk, AFileThatIsNoRecordingIsRefusedAndTheAdapterStays)
{
    write_bytes(path("picture.ktrec"), {'B', 'M', 1, 2, 3});
    answer(DialogKind::file, path("picture.ktrec"));
    answer(DialogKind::message, QStringLiteral("ok"));
    panel().click(ctl::replay_recording);
    const auto messages = messages_titled("Replay recording");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0]->text.contains(QStringLiteral("it is not a sweep recording"))) << messages[0]->text.toStdString();
    EXPECT_FALSE(panel().visible(ctl::record_status));
    // The analyzer still sweeps on the port.
    panel().click(ctl::RUN_BUTTON);
    EXPECT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 3; }));
    panel().click(ctl::STOP_BUTTON);
}

TEST_F(RecordingDesk, APathThatCannotBeWrittenGivesAMessageAndRecordsNothing)
{
    const QString where = path("no/such/folder/sweeps.ktrec");
    answer(DialogKind::file, where);
    answer(DialogKind::message, QStringLiteral("ok"));
    const std::string caption = panel().caption();
    const std::string display_file = s().file_path.to_text();
    panel().click(ctl::record_sweeps);
    const auto messages = messages_titled("Record sweeps");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0]->text.contains(QStringLiteral("Cannot record into ") + where)) << messages[0]->text.toStdString();
    EXPECT_TRUE(panel().enabled(ctl::record_sweeps));
    EXPECT_FALSE(panel().enabled(ctl::stop_recording));
    EXPECT_FALSE(panel().visible(ctl::record_status));
    EXPECT_EQ(panel().caption(), caption);
    EXPECT_EQ(s().file_path.to_text(), display_file);
    EXPECT_EQ(dialogs().file_name().toStdString(), display_file)
        << "the next file dialog offers the display's file, not the recording";

    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 2; }));
    panel().click(ctl::STOP_BUTTON);
    EXPECT_FALSE(QFile::exists(where));
    EXPECT_EQ(messages_titled("Record sweeps").size(), 1u);
}

// The analyzer unpaced: every sweep is whole (499 bytes) however late the
// tick comes for it, so the sweeps that fit under a size limit are known.
class UnpacedRecordingDesk : public RecordingDesk {
protected:
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        ktr::AnalyzerSettings unpaced;
        unpaced.sweep_rate = 0;
        return std::make_unique<ktr::AnalyzerModel>(unpaced);
    }
};

TEST_F(UnpacedRecordingDesk, ADiskThatFillsUpStopsTheRecordingWithOneMessageAndKeepsWhatWasWritten)
{
    answer(DialogKind::file, path("full.ktrec"));
    panel().click(ctl::record_sweeps);
    answer(DialogKind::message, QStringLiteral("ok"));
    {
        // Room for the header, the settings and two sweeps of 499 bytes, and
        // a piece of a third.
        const std::size_t settings = ktr::record_overhead + ktr::recording_settings_bytes({}).size();
        const FileSizeLimit limit(ktr::recording_header_size + settings + 2 * (ktr::record_overhead + 499) + 100);
        panel().click(ctl::RUN_BUTTON);
        EXPECT_TRUE(tick_until([&] { return !messages_titled("Record sweeps").empty(); }));
    }
    const auto sweeps = instrument().sweeps_captured();
    EXPECT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= sweeps + 3; })) << "acquisition goes on";
    panel().click(ctl::STOP_BUTTON);
    const auto messages = messages_titled("Record sweeps");
    ASSERT_EQ(messages.size(), 1u) << "said once";
    EXPECT_TRUE(messages[0]->text.contains(QStringLiteral("stopped"))) << messages[0]->text.toStdString();
    EXPECT_TRUE(messages[0]->text.contains(QStringLiteral("The 2 sweeps recorded before are kept")))
        << messages[0]->text.toStdString();
    EXPECT_TRUE(panel().enabled(ctl::record_sweeps));
    EXPECT_FALSE(panel().enabled(ctl::stop_recording));
    EXPECT_TRUE(status().contains(QStringLiteral("Recording failed: 2 sweeps"))) << status().toStdString();

    std::string error;
    const auto kept = ktr::parse_recording(read_bytes(path("full.ktrec")), error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->sweeps.size(), 2u);
    EXPECT_TRUE(kept->damage.empty()) << kept->damage;
}

}  // namespace

namespace {

// A recording opened in the waterfall, read through the instrument's own
// poll as the window's timer runs it.
class OpenedRecording : public ktr::test::StartedProgram {
protected:
    // 400 sweeps 50 ms apart, each 498 samples of `k % 50 + 20` with a
    // spike of 200 at cell k, after the settings of a display at centre
    // 1200 MHz and span 100 MHz (and, with `changed_at`, the same settings
    // again at centre 1300 MHz before that sweep).
    void write_recording(const char* name, int changed_at = -1)
    {
        auto& w = instrument();
        w.panel().set_list_index(ctl::Combo1, 2);
        w.panel().set_value(ctl::HScroll4, 100);
        const auto settings = ktr::recording_settings_bytes(ktr::setup_of(w.panel(), w.state(), 0));
        ktr::SetupRecord moved = ktr::setup_of(w.panel(), w.state(), 0);
        moved.centre_mhz = 1300;
        const auto other = ktr::recording_settings_bytes(moved);
        // Then the display goes back to where it was, for the opening to move it.
        w.panel().set_list_index(ctl::Combo1, 0);
        std::vector<std::uint8_t> file = ktr::recording_header_bytes({499, 1797235200LL * 1000000});
        const auto put = [&](const std::vector<std::uint8_t>& r) { file.insert(file.end(), r.begin(), r.end()); };
        put(ktr::settings_record_bytes(0, settings.data(), settings.size()));
        for (int k = 0; k < sweeps; ++k) {
            if (k == changed_at) put(ktr::settings_record_bytes(static_cast<std::uint64_t>(k) * 50000, other.data(), other.size()));
            auto b = sweep(static_cast<std::uint8_t>(k % 50 + 20));
            b[static_cast<std::size_t>(k)] = 200;
            put(ktr::sweep_record_bytes(static_cast<std::uint64_t>(k) * 50000, b.data(), b.size()));
        }
        write_bytes(path(name), file);
    }
    void open(const char* name)
    {
        answer(DialogKind::file, path(name));
        panel().click(ctl::open_recording);
        instrument().waterfall_feed().wait_for_reading();
        instrument().recording_poll_Timer();
        host().run_posted();
    }
    static constexpr int sweeps = 400;
};

// Opened, the recording is the waterfall's, whole, folded to the pane's
// rows, in its settings (the display takes them: 1150 to 1250 MHz); the
// slider and a click show a sweep; rows dragged over give their holds.
TEST_F(OpenedRecording, ItIsShownWholeInItsSettingsAndScrubbedAndItsRowsHeld)
{
    write_recording("drive.ktrec");
    open("drive.ktrec");
    const auto& feed = instrument().waterfall_feed();
    ASSERT_TRUE(feed.showing_recording());
    EXPECT_TRUE(panel().checked(ctl::show_waterfall)) << "the window opens";
    EXPECT_FALSE(panel().visible(ctl::recording_progress));
    EXPECT_TRUE(panel().visible(ctl::recording_scrub));
    EXPECT_EQ(panel().text(ctl::Text5), "1200");
    EXPECT_EQ(panel().text(ctl::Text4), " 1150");
    EXPECT_EQ(panel().text(ctl::Text6), " 1250");
    // 400 sweeps folded into the pane's 256 rows, newest on top.
    EXPECT_EQ(feed.rows_shown(), 256);
    EXPECT_EQ(feed.time_of_day(255), ktr::local_date_time_text(1797235200LL * 1000000).substr(11, 8));

    // The slider's ends are the first and the last sweep; a step between;
    // each step redraws the display with its sweep.
    const auto drawn = host().display_changes;
    panel().set_value(ctl::recording_scrub, 32767);
    EXPECT_GT(host().display_changes, drawn) << "the display shows the sweep";
    EXPECT_EQ(feed.scrubbed_sweep(), static_cast<std::size_t>(sweeps - 1));
    EXPECT_NE(panel().text(ctl::waterfall_time).find("Sweep 400 of 400"), std::string::npos)
        << panel().text(ctl::waterfall_time);
    panel().set_value(ctl::recording_scrub, 16384);
    EXPECT_EQ(feed.scrubbed_sweep(), 200u);
    // A click on the top row shows the newest rows' first sweep, and the
    // slider follows it.
    instrument().waterfall_MouseDown(0);
    EXPECT_GT(feed.scrubbed_sweep(), 390u);
    EXPECT_GT(panel().value(ctl::recording_scrub), 32000);
    EXPECT_TRUE(feed.picked());

    // The bottom two rows dragged over: the sweeps they cover, held.
    instrument().waterfall_MouseUp(255, 254);
    const std::size_t covered = 3;  // rows of 400 / 256 sweeps: 0 to 2
    EXPECT_EQ(ktr::trace_mode(s().display_a), ktr::mode_view);
    EXPECT_EQ(ktr::trace_mode(s().display_b), ktr::mode_view);
    for (std::size_t k = 0; k < covered; ++k) EXPECT_EQ(s().stored_a[static_cast<int>(k)].number(), 200) << k;
    EXPECT_EQ(s().stored_a[static_cast<int>(covered)].number(), 20 + covered - 1) << "the highest level there";
    EXPECT_EQ(s().stored_b[0].number(), 21) << "the lowest: sweep 1's level at cell 0";
    EXPECT_EQ(s().stored_b[300].number(), 20);
    EXPECT_NE(panel().text(ctl::waterfall_time).find("MAX HOLD in A, MIN HOLD in B (VIEW) of 3 sweeps"),
              std::string::npos)
        << panel().text(ctl::waterfall_time);

    // RUN: the live sweeps again.
    panel().click(ctl::RUN_BUTTON);
    EXPECT_FALSE(feed.showing_recording());
    EXPECT_FALSE(panel().visible(ctl::recording_scrub));
    panel().click(ctl::STOP_BUTTON);
}

// A drag over sweeps of two settings holds those of the first only: the
// others stand for other frequencies.
TEST_F(OpenedRecording, AHoldEndsWhereTheSettingsChange)
{
    write_recording("moved.ktrec", 2);
    open("moved.ktrec");
    ASSERT_TRUE(instrument().waterfall_feed().showing_recording());
    // The row that holds the change (sweeps 1 and 2, the second from the
    // bottom) is a white line.
    const QImage pane = instrument().waterfall_feed().pane().picture();
    EXPECT_EQ(pane.pixel(10, 254) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NE(pane.pixel(10, 253) & 0xFFFFFFu, 0xFFFFFFu);
    instrument().waterfall_MouseDown(255);
    instrument().waterfall_MouseUp(255, 254);  // sweeps 0 to 2
    EXPECT_NE(panel().text(ctl::waterfall_time).find("of 2 sweeps"), std::string::npos)
        << panel().text(ctl::waterfall_time);
    EXPECT_NE(panel().text(ctl::waterfall_time).find("the settings changed after them"), std::string::npos);
    EXPECT_EQ(s().stored_a[2].number(), 21) << "sweep 2's spike is not held";
    EXPECT_EQ(s().stored_b[497].number(), 20) << "the closing 0 is no level";
}

// A file that is no recording, or none at all, is one message; the live
// waterfall stays.
TEST_F(OpenedRecording, AFileThatIsNoRecordingIsSaidOnce)
{
    write_bytes(path("notes.ktrec"), {'h', 'e', 'l', 'l', 'o'});
    answer(DialogKind::message, QStringLiteral("ok"));
    open("notes.ktrec");
    const auto said = messages_titled("Open recording");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0]->text.contains(QStringLiteral("not a sweep recording"))) << said[0]->text.toStdString();
    EXPECT_FALSE(instrument().waterfall_feed().showing_recording());
    EXPECT_FALSE(panel().visible(ctl::recording_progress));
}

}  // namespace
