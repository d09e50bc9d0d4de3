// The waterfall on a stream whose carrier moves half-way: in the window's
// pane while acquiring, a row clicked while paused, and the picture the
// waterfall verb draws of a recording of the same sweeps.

#include <QDateTime>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "adapter/sweep_recording.h"
#include "app/display_surface.h"
#include "app/waterfall_window.h"
#include "display/waterfall.h"
#include "script/tool_verbs.h"
#include "window_fixture.h"

namespace {

constexpr int sweeps_in_stream = 20;
constexpr std::uint8_t noise = 40;
constexpr std::uint8_t carrier = 200;

// Sweep k: 499 samples of noise with a carrier of five cells at 100 in the
// first ten sweeps and at 300 in the last ten, and the closing 0.
std::vector<std::uint8_t> sweep(int k)
{
    std::vector<std::uint8_t> s(499, noise);
    const int at = k < sweeps_in_stream / 2 ? 100 : 300;
    for (int i = at; i < at + 5; ++i) s[static_cast<std::size_t>(i)] = carrier;
    s.push_back(0);
    return s;
}

// As the adapter hands them over: a separator 0 and a lead sample before each.
std::vector<std::uint8_t> stream()
{
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < sweeps_in_stream; ++k) {
        bytes.push_back(0);
        bytes.push_back(7);
        const auto s = sweep(k);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
}

class Waterfall : public StartedWindow {
protected:
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        return std::make_unique<ktr::StreamSource>(stream());
    }
    ktr::Panel& panel() { return window().form(); }
    // The pane's column where cell i stands, as the traces place it: the
    // factory settings' margins of 20 cells at both ends of the 500 of
    // sweep_len.
    static int column_of(double cell, int width) { return static_cast<int>((cell + 20) / 540.0 * width); }
    // With `by_hand`, Auto cleared first: the bounds stay at 0 and 255.
    void acquire_the_stream(bool by_hand = true)
    {
        panel().click(ktr::ctl::show_waterfall);
        if (by_hand) panel().set_value(ktr::ctl::waterfall_auto, 0);
        panel().click(ktr::ctl::RUN_BUTTON);
        ASSERT_TRUE(process_until(5000, [&] { return window().sweeps_captured() >= sweeps_in_stream; }));
        panel().click(ktr::ctl::STOP_BUTTON);
    }
};

TEST_F(Waterfall, EachSweepIsARowNewestOnTopWithTheCarrierWhereItsTraceHasIt)
{
    acquire_the_stream();
    ASSERT_TRUE(window().waterfall_window()->isVisible()) << "its window shows beside the main window";
    const QImage pane = window().instrument().waterfall_feed().pane().picture();
    ASSERT_GE(pane.height(), 256) << "at least 256 rows at its first size";
    EXPECT_EQ(window().instrument().waterfall_feed().pane().rows_filled(), sweeps_in_stream);
    const int w = pane.width();
    const auto colour = [&](int row, double cell) { return pane.pixel(column_of(cell, w), row) & 0xFFFFFFu; };
    const std::uint32_t at_carrier = ktr::waterfall_colour(carrier, 0, 255);
    const std::uint32_t at_noise = ktr::waterfall_colour(noise, 0, 255);
    for (int row = 0; row < sweeps_in_stream; ++row) {
        const bool newer_half = row < sweeps_in_stream / 2;
        EXPECT_EQ(colour(row, 302), newer_half ? at_carrier : at_noise) << "row " << row;
        EXPECT_EQ(colour(row, 102), newer_half ? at_noise : at_carrier) << "row " << row;
        EXPECT_EQ(colour(row, 400), at_noise) << "equal bytes, equal colours, row " << row;
    }
    EXPECT_EQ(colour(sweeps_in_stream + 3, 302), ktr::waterfall_empty) << "no sweep yet in the rows below";
    EXPECT_EQ(pane.pixel(column_of(-10, w), 0) & 0xFFFFFFu, ktr::waterfall_empty) << "left of cell 0";

    // The horizontal gain moved while paused: the columns follow at once,
    // as the traces do (no margins: cell i at i / 500 of the width).
    panel().set_value(ktr::ctl::VScroll4, 0);
    const QImage wider = window().instrument().waterfall_feed().pane().picture();
    EXPECT_EQ(wider.pixel(static_cast<int>(302.0 / 500.0 * w), 2) & 0xFFFFFFu, at_carrier);
    EXPECT_EQ(wider.pixel(static_cast<int>(102.0 / 500.0 * w), 2) & 0xFFFFFFu, at_noise);
    panel().set_value(ktr::ctl::VScroll4, 20);

    // Narrowed bounds redraw every row: the noise takes the first colour.
    panel().set_value(ktr::ctl::waterfall_low, 100);
    const QImage narrowed = window().instrument().waterfall_feed().pane().picture();
    EXPECT_EQ(narrowed.pixel(column_of(400, w), 4) & 0xFFFFFFu, ktr::waterfall_colours.front());
    EXPECT_EQ(narrowed.pixel(column_of(302, w), 4) & 0xFFFFFFu, ktr::waterfall_colour(carrier, 100, 255));
}

// Auto (ticked at start): the bounds follow the sweeps, from the noise
// floor (the stream's 40, less 4) to the strongest sample (its carrier's
// 200); a bound moved by hand clears Auto and stays where it was put.
TEST_F(Waterfall, TheColoursFollowTheSweepsUntilABoundIsSetByHand)
{
    EXPECT_EQ(panel().value(ktr::ctl::waterfall_auto), 1);
    EXPECT_EQ(property("waterfall_auto", "value"), QStringLiteral("1")) << "the box shows it ticked";
    acquire_the_stream(false);
    EXPECT_EQ(panel().value(ktr::ctl::waterfall_low), noise - 4);
    EXPECT_EQ(panel().value(ktr::ctl::waterfall_high), carrier);
    const QImage pane = window().instrument().waterfall_feed().pane().picture();
    EXPECT_EQ(pane.pixel(column_of(302, pane.width()), 0) & 0xFFFFFFu, ktr::waterfall_colours.back())
        << "the strongest level takes the map's last colour";

    panel().set_value(ktr::ctl::waterfall_high, 250);
    EXPECT_EQ(panel().value(ktr::ctl::waterfall_auto), 0);
    EXPECT_EQ(property("waterfall_auto", "value"), QStringLiteral("0"));
    panel().set_value(ktr::ctl::waterfall_auto, 1);
    EXPECT_EQ(panel().value(ktr::ctl::waterfall_high), carrier) << "ticked again, at once";
}

TEST_F(Waterfall, ARowClickedWhilePausedShowsItsSweepUntilRun)
{
    acquire_the_stream();
    const QColor green(0, 128, 0);
    const auto green_columns = [&] {
        const QImage& picture = window().display().image();
        std::vector<int> columns;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixelColor(x, y) == green) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    EXPECT_TRUE(green_columns().empty());
    window().instrument().waterfall_MouseDown(15);  // an older sweep: the carrier at 100
    EXPECT_EQ(window().instrument().waterfall_feed().picked(), 15);
    EXPECT_EQ(panel().text(ktr::ctl::waterfall_time).rfind("Sweep of ", 0), 0u) << panel().text(ktr::ctl::waterfall_time);
    // The sweep is drawn over its whole width, its carrier at cell 100's column.
    const auto columns = green_columns();
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.front(), 13);
    EXPECT_GE(columns.back(), 316);
    const int carrier_column = static_cast<int>((102 + 20) / 540.0 * 330);
    const QImage& picture = window().display().image();
    int highest = picture.height();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = carrier_column - 2; x <= carrier_column + 2; ++x)
            if (picture.pixelColor(x, y) == green) highest = std::min(highest, y);
    EXPECT_LT(highest, 120) << "the carrier stands high at its column";

    window().instrument().waterfall_MouseDown(500);  // below the rows: nothing changes
    EXPECT_EQ(window().instrument().waterfall_feed().picked(), 15);
    panel().click(ktr::ctl::RUN_BUTTON);
    EXPECT_FALSE(window().instrument().waterfall_feed().picked().has_value());
    EXPECT_EQ(panel().text(ktr::ctl::waterfall_time), "");
    panel().click(ktr::ctl::STOP_BUTTON);
    EXPECT_TRUE(green_columns().empty()) << "RUN drops the picked sweep";
}

// The verb, on a recording of the same sweeps.
class WaterfallVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        std::vector<std::uint8_t> file = ktr::recording_header_bytes({500, 0});
        for (int k = 0; k < sweeps_in_stream; ++k) {
            auto s = sweep(k);
            if (k == 7) s[50] = 250;  // a spike in one sweep only
            const auto record = ktr::sweep_record_bytes(static_cast<std::uint64_t>(k) * 250000, s.data(), s.size());
            file.insert(file.end(), record.begin(), record.end());
        }
        write(path("carrier.ktrec"), file);
        whole_ = file;
    }
    std::string path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)).toStdString(); }
    static void write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    int verb(const std::vector<std::string>& args)
    {
        std::rewind(errors_);
        return ktr::run_file_verb_in_app("waterfall", args, out_, errors_);
    }
    std::string errors()
    {
        std::fflush(errors_);
        std::rewind(errors_);
        std::string text;
        for (int c; (c = std::fgetc(errors_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    QTemporaryDir folder_;
    std::vector<std::uint8_t> whole_;
    std::FILE* out_ = std::tmpfile();
    std::FILE* errors_ = std::tmpfile();
};

TEST_F(WaterfallVerb, OneRowASweepOldestOnTopAndOneColumnACell)
{
    // The colours over every sample value, as set by hand.
    ASSERT_EQ(verb({path("carrier.ktrec"), "--range", "0:255", "-o", path("plain.png")}), 0) << errors();
    const QImage picture(QString::fromStdString(path("plain.png")));
    ASSERT_EQ(picture.size(), QSize(500, sweeps_in_stream)) << "499 samples and the closing 0";
    const auto colour = [&](int row, int cell) { return picture.pixel(cell, row) & 0xFFFFFFu; };
    for (int row = 0; row < sweeps_in_stream; ++row) {
        const bool older_half = row < sweeps_in_stream / 2;
        EXPECT_EQ(colour(row, 102), ktr::waterfall_colour(older_half ? carrier : noise, 0, 255)) << row;
        EXPECT_EQ(colour(row, 302), ktr::waterfall_colour(older_half ? noise : carrier, 0, 255)) << row;
        EXPECT_EQ(colour(row, 499), ktr::waterfall_colours.front()) << "the closing 0";
    }
    EXPECT_EQ(colour(7, 50), ktr::waterfall_colour(250, 0, 255));

    // Folded into 4 rows: each the highest of its five sweeps; the spike of
    // sweep 7 stays in the second row.
    ASSERT_EQ(verb({path("carrier.ktrec"), "--rows", "4", "--range=0:255", "-o", path("folded.png")}), 0) << errors();
    const QImage folded(QString::fromStdString(path("folded.png")));
    ASSERT_EQ(folded.size(), QSize(500, 4));
    EXPECT_EQ(folded.pixel(50, 1) & 0xFFFFFFu, ktr::waterfall_colour(250, 0, 255));
    EXPECT_EQ(folded.pixel(50, 0) & 0xFFFFFFu, ktr::waterfall_colour(noise, 0, 255));
    EXPECT_EQ(folded.pixel(102, 1) & 0xFFFFFFu, ktr::waterfall_colour(carrier, 0, 255));
    EXPECT_EQ(folded.pixel(302, 3) & 0xFFFFFFu, ktr::waterfall_colour(carrier, 0, 255));

    // With its axes: larger, the plain picture inside it.
    ASSERT_EQ(verb({path("carrier.ktrec"), "--annotate", "-o", path("axes.png")}), 0) << errors();
    const QImage axes(QString::fromStdString(path("axes.png")));
    EXPECT_GT(axes.width(), 500);
    EXPECT_GT(axes.height(), sweeps_in_stream);
}

// --from and --to draw a part of the recording: by seconds from its start,
// or by the local time of day its sweeps came (here 1970-01-01 00:00 UTC
// and a sweep every 250 ms). With its axes, the time of day down the side.
TEST_F(WaterfallVerb, FromAndToDrawAPartOfTheRecording)
{
    ASSERT_EQ(verb({path("carrier.ktrec"), "--from", "1", "--to", "2.5s", "--range", "0:255", "-o", path("part.png")}), 0)
        << errors();
    const QImage part(QString::fromStdString(path("part.png")));
    ASSERT_EQ(part.size(), QSize(500, 7)) << "the sweeps at 1.0, 1.25, ... 2.5 s";
    EXPECT_EQ(part.pixel(50, 3) & 0xFFFFFFu, ktr::waterfall_colour(250, 0, 255)) << "sweep 7, at 1.75 s, third row";

    const QTime start = QDateTime::fromMSecsSinceEpoch(0).toLocalTime().time();
    const std::string from = start.addMSecs(3000).toString(QStringLiteral("hh:mm:ss")).toStdString();
    ASSERT_EQ(verb({path("carrier.ktrec"), "--from=" + from, "-o", path("late.png")}), 0) << errors();
    EXPECT_EQ(QImage(QString::fromStdString(path("late.png"))).height(), sweeps_in_stream - 12) << "from 3 s on";

    ASSERT_EQ(verb({path("carrier.ktrec"), "--to", "0.5", "--annotate", "-o", path("axes.png")}), 0) << errors();
    EXPECT_GT(QImage(QString::fromStdString(path("axes.png"))).height(), 3);

    // Nothing in the part asked for, and parts that are no time at all.
    EXPECT_EQ(verb({path("carrier.ktrec"), "--from", "60", "-o", path("none.png")}), 1);
    EXPECT_NE(errors().find("no sweep between 60.00 s and inf s"), std::string::npos) << errors();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("none.png"))));
    for (const char* bad : {"abc", "-3", "25:00", "12:60", "1:2:3:4", ""})
        EXPECT_EQ(verb({path("carrier.ktrec"), "--from", bad}), 2) << bad;
    EXPECT_EQ(verb({path("carrier.ktrec"), "--from", "5", "--to", "2"}), 2);
    EXPECT_EQ(verb({path("carrier.ktrec"), "--fromage", "5"}), 2);
}

// Without --range (or with --range auto) the colours run from the noise
// floor (the median sample, 40, less 4) to the strongest sample (the spike
// of 250): the carrier is in the upper part of the map, not mid-scale.
TEST_F(WaterfallVerb, TheColoursRunFromTheNoiseFloorToTheStrongestSampleUnlessSetByHand)
{
    for (const std::vector<std::string>& range : {std::vector<std::string>{}, std::vector<std::string>{"--range", "auto"}}) {
        std::vector<std::string> args{path("carrier.ktrec"), "-o", path("auto.png")};
        args.insert(args.end(), range.begin(), range.end());
        ASSERT_EQ(verb(args), 0) << errors();
        const QImage picture(QString::fromStdString(path("auto.png")));
        EXPECT_EQ(picture.pixel(102, 0) & 0xFFFFFFu, ktr::waterfall_colour(carrier, noise - 4, 250));
        EXPECT_EQ(picture.pixel(302, 0) & 0xFFFFFFu, ktr::waterfall_colour(noise, noise - 4, 250));
        EXPECT_EQ(picture.pixel(50, 7) & 0xFFFFFFu, ktr::waterfall_colours.back()) << "the spike, the strongest";
    }
    ASSERT_EQ(verb({path("carrier.ktrec"), "--range", "100:200", "-o", path("hand.png")}), 0) << errors();
    const QImage hand(QString::fromStdString(path("hand.png")));
    EXPECT_EQ(hand.pixel(302, 0) & 0xFFFFFFu, ktr::waterfall_colours.front()) << "the noise below the low bound";
    EXPECT_EQ(hand.pixel(102, 0) & 0xFFFFFFu, ktr::waterfall_colours.back()) << "the carrier at the high bound";
    for (const char* bad : {"10:5", "5:5", "abc", "10", ":20", "", "-80:x"})
        EXPECT_EQ(verb({path("carrier.ktrec"), "--range", bad}), 2) << bad;
    // Levels past the sample values are no levels of a recording without
    // settings: refused by that file.
    for (const char* beyond : {"0:256", "-1:20", "10.5:20"}) {
        EXPECT_EQ(verb({path("carrier.ktrec"), "--range", beyond}), 1) << beyond;
        EXPECT_NE(errors().find("its settings are not in the file"), std::string::npos) << errors();
    }
}

TEST_F(WaterfallVerb, BadFilesAndArgumentsAreToldApart)
{
    EXPECT_EQ(verb({path("missing.ktrec")}), 1);
    EXPECT_NE(errors().find("missing.ktrec"), std::string::npos);
    EXPECT_EQ(verb({path("carrier.ktrec"), "--rows", "0"}), 2);
    EXPECT_EQ(verb({path("carrier.ktrec"), "--scale", "2"}), 2);
    EXPECT_EQ(verb({}), 2);

    // More sweeps than a picture's rows: refused with the --rows that fits,
    // and drawn when folded.
    std::vector<std::uint8_t> day = ktr::recording_header_bytes({500, 0});
    const auto one = sweep(0);
    const auto one_record = ktr::sweep_record_bytes(0, one.data(), one.size());
    for (int k = 0; k < 32768; ++k) day.insert(day.end(), one_record.begin(), one_record.end());
    write(path("day.ktrec"), day);
    EXPECT_EQ(verb({path("day.ktrec"), "-o", path("day.png")}), 1);
    EXPECT_NE(errors().find("--rows 32767"), std::string::npos) << errors();
    EXPECT_EQ(verb({path("day.ktrec"), "--rows", "100", "-o", path("day.png")}), 0) << errors();
    EXPECT_EQ(QImage(QString::fromStdString(path("day.png"))).size(), QSize(500, 100));

    // Damaged after twelve whole sweeps: their picture, and where the damage is.
    std::vector<std::uint8_t> damaged = whole_;
    const std::size_t record = ktr::record_overhead + 500;
    damaged.resize(ktr::recording_header_size + 12 * record + 30);
    write(path("damaged.ktrec"), damaged);
    EXPECT_EQ(verb({path("damaged.ktrec"), "-o", path("damaged.png")}), 1);
    EXPECT_NE(errors().find("damaged.ktrec"), std::string::npos) << errors();
    const QImage picture(QString::fromStdString(path("damaged.png")));
    EXPECT_EQ(picture.size(), QSize(500, 12));
}

}  // namespace
