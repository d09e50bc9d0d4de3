// Acquisition with its reader thread, through the program's own instrument:
// every sweep the analyzer sends is stored and recorded, a burst that lasts
// one sweep always reaches MAX HOLD, PAUSE lets go of the port, and an
// adapter that falls silent costs nothing that was read before.

#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "adapter/sweep_recording.h"
#include "instrument/instrument_fixture.h"

namespace {

using namespace std::chrono_literals;
using ktr::DialogKind;
using ktr::SimClock;
namespace ctl = ktr::ctl;

// Ticks, time passing, until `until`; then one more, which takes the sweep
// that was under way.
void tick_through(ktr::HeadlessInstrument& h, SimClock::time_point until)
{
    while (SimClock::now() < until && h.host().tick_running) h.tick();
    if (h.host().tick_running) h.tick();
}

class Acquiring : public ktr::test::StartedProgram {};

// At the simulated analyzer's 20 sweeps a second, 10 s of RUN record 200
// sweeps less the one under way at RUN, one after the other 50 ms apart.
TEST_F(Acquiring, ARecordingOfTenSecondsAtTwentySweepsASecondHoldsEverySweep)
{
    answer(DialogKind::file, path("ten.ktrec"));
    panel().click(ctl::record_sweeps);
    const auto start = SimClock::now();
    panel().click(ctl::RUN_BUTTON);
    tick_through(headless(), start + 10s);
    panel().click(ctl::STOP_BUTTON);
    panel().click(ctl::stop_recording);

    std::string error;
    const auto recording = ktr::read_recording(path("ten.ktrec").toStdString(), error);
    ASSERT_TRUE(recording) << error;
    const auto& sweeps = recording->sweeps;
    EXPECT_GE(sweeps.size(), 199u);
    EXPECT_LE(sweeps.size(), 202u);
    EXPECT_EQ(sweeps.size(), instrument().sweeps_captured());
    EXPECT_EQ(instrument().sweeps_dropped(), 0u);
    // No sweep missing between the first and the last: as many as 50 ms
    // periods fit between their read times (which a busy machine may delay
    // by a few milliseconds each; the adapter keeps a sweep meanwhile).
    const double span_s = static_cast<double>(sweeps.offset_us(sweeps.size() - 1) - sweeps.offset_us(0)) / 1e6;
    EXPECT_NEAR(static_cast<double>(sweeps.size()), span_s / 0.05 + 1, 1.0);
    for (std::size_t k = 0; k < sweeps.size(); ++k) EXPECT_EQ(sweeps.bytes(k).size(), 499u) << k;
}

// The waterfall keeps the sweeps from RUN on, open or not: opened 5 s into
// a run, it shows those 5 s at once, each row at the time its sweep was read.
TEST_F(Acquiring, TheWaterfallOpenedFiveSecondsIntoARunShowsThoseFiveSeconds)
{
    const auto start = SimClock::now();
    panel().click(ctl::RUN_BUTTON);
    tick_through(headless(), start + 5s);
    EXPECT_FALSE(panel().checked(ctl::show_waterfall));
    panel().click(ctl::show_waterfall);
    const auto& feed = instrument().waterfall_feed();
    const auto& history = feed.history();
    ASSERT_GE(history.size(), 99);
    EXPECT_GE(feed.pane().rows_filled(), 99) << "drawn at once";
    const double span_s = history.time(0) - history.time(history.size() - 1);
    EXPECT_GE(span_s, 4.85);
    EXPECT_NEAR(static_cast<double>(history.size()), span_s / 0.05 + 1, 1.0) << "a row for every sweep";
    panel().click(ctl::STOP_BUTTON);
}

// An analyzer of 500-sample sweeps over a flat floor (sample 40), paced
// like the simulated one (and, like it, keeping at most one sweep a reader
// has not read), with a burst (sample 200, three samples wide) in a few
// single sweeps, each at a place of its own.
class BurstingAnalyzer : public ktr::ByteSource {
public:
    static constexpr int length = 500;
    BurstingAnalyzer(double rate, std::set<std::uint64_t> bursts)
        : rate_(rate), bursts_(std::move(bursts)), start_(SimClock::now())
    {
    }
    // Where the burst of sweep k stands (in the sweep's bytes).
    int burst_place(std::uint64_t k) const
    {
        const auto index = static_cast<int>(std::distance(bursts_.begin(), bursts_.find(k)));
        return 20 + 30 * index;
    }
    std::optional<std::uint8_t> ready_byte(SimClock::time_point now) override
    {
        const double t = std::chrono::duration<double>(now - start_).count();
        const double period = 1.0 / rate_;
        const auto sweep = static_cast<std::uint64_t>(t / period);
        const double into = t - static_cast<double>(sweep) * period;
        const auto i = std::min<std::uint64_t>(static_cast<std::uint64_t>(into / (period * 0.8 / length)), length - 1);
        const std::uint64_t newest = sweep * length + i;
        if (next_ + length < newest) next_ = newest;
        if (next_ > newest) return std::nullopt;
        const std::uint64_t k = next_ / length;
        const int at = static_cast<int>(next_ % length);
        if (at == length - 1) return 0;
        if (bursts_.count(k) && at >= burst_place(k) && at < burst_place(k) + 3) return 200;
        return 40;
    }
    void consume() override { ++next_; }

    const std::set<std::uint64_t>& bursts() const { return bursts_; }

private:
    double rate_;
    std::set<std::uint64_t> bursts_;
    SimClock::time_point start_;
    std::uint64_t next_ = 0;
};

class BurstsIntoMaxHold : public ktr::test::StartedProgram {
protected:
    static constexpr double rate = 50.0;
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        // Twelve single sweeps over eight seconds, irregularly apart, the
        // first a second in (well after RUN).
        auto source = std::make_unique<BurstingAnalyzer>(
            rate, std::set<std::uint64_t>{50, 57, 71, 72, 90, 131, 170, 201, 233, 287, 330, 391});
        analyzer_ = source.get();
        return source;
    }
    BurstingAnalyzer* analyzer_ = nullptr;
};

TEST_F(BurstsIntoMaxHold, ABurstThatLastsOneSweepIsInMaxHoldEveryTime)
{
    panel().click(ctl::Command29);  // trace A MAX HOLD
    panel().click(ctl::RUN_BUTTON);
    const auto last = *analyzer_->bursts().rbegin();
    // The analyzer started with the program, a moment before RUN.
    tick_through(headless(), SimClock::now() + std::chrono::milliseconds(static_cast<int>((last + 3) * 1000 / rate)));
    panel().click(ctl::STOP_BUTTON);
    const auto& s = this->s();
    for (const auto k : analyzer_->bursts()) {
        // The sweep's first byte after the separator is not kept: byte b
        // lands in cell b - 1.
        const int cell = analyzer_->burst_place(k) - 1;
        for (int c = cell; c < cell + 3; ++c)
            EXPECT_EQ(s.stored_a[c].number(), 200) << "the burst of sweep " << k << ", cell " << c;
        EXPECT_EQ(s.stored_a[cell + 5].number(), 40) << "beside the burst of sweep " << k;
    }
    EXPECT_EQ(instrument().sweeps_dropped(), 0u);
}

// A stream of sweeps that ends: every sweep read before the adapter fell
// silent is stored, then acquisition pauses and says why.
class StreamThatEnds : public ktr::test::StartedProgram {
protected:
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        std::vector<std::uint8_t> bytes{0};
        for (int k = 0; k < 30; ++k) {
            bytes.push_back(7);
            bytes.insert(bytes.end(), 498, static_cast<std::uint8_t>(10 + k));
            bytes.push_back(0);
        }
        return std::make_unique<ktr::StreamSource>(bytes);
    }
};

TEST_F(StreamThatEnds, EverySweepReadBeforeTheAdapterFellSilentIsStored)
{
    panel().click(ctl::Command22);  // trace A CLEAR-WRITE
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return s().running.number() == 0; }));
    EXPECT_EQ(instrument().sweeps_captured(), 30u);
    EXPECT_EQ(s().stored_a[100].number(), 39) << "the last sweep in the memory";
    EXPECT_EQ(panel().text(ctl::Label15), "LDX-40 stopped answering - paused. Check cable and analyzer, then RUN.");
}

// PAUSE ends the reader before it returns: the adapter is left idle (0 in
// its data register) and nothing reads it afterwards. Test Port while
// acquiring leaves the port to the reader, whose sweeps answer it.
TEST_F(Acquiring, PauseLetsGoOfThePortAndTestPortWhileAcquiringKeepsItGoing)
{
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 2; }));
    panel().click(ctl::Command6);  // Test Port
    EXPECT_EQ(panel().text(ctl::Label15), "LDX-40 Detected");
    const auto before = instrument().sweeps_captured();
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= before + 2; }));
    panel().click(ctl::STOP_BUTTON);
    EXPECT_EQ(adapter().data_register(), ktr::port_idle);
    const auto delivered = adapter().bytes_delivered();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(adapter().bytes_delivered(), delivered) << "nothing reads the port after PAUSE";
    EXPECT_EQ(adapter().data_register(), ktr::port_idle);
}

// A held loop (a dialog open, a script looking at what it waited for): the
// reader reads on, and the sweeps it read meanwhile are taken, in order,
// once the loop is released.
TEST_F(Acquiring, SweepsReadWhileTheLoopWasHeldAreTakenOnceReleased)
{
    panel().click(ctl::RUN_BUTTON);
    ASSERT_TRUE(tick_until([&] { return instrument().sweeps_captured() >= 1; }));
    const auto before = instrument().sweeps_captured();
    instrument().hold_run_loop(true);
    for (int n = 0; n < 10; ++n) headless().tick();
    EXPECT_EQ(instrument().sweeps_captured(), before) << "held";
    std::this_thread::sleep_for(300ms);
    instrument().hold_run_loop(false);
    host().run_posted();
    EXPECT_GE(instrument().sweeps_captured(), before + 5) << "what came meanwhile, at once";
    panel().click(ctl::STOP_BUTTON);
    EXPECT_EQ(instrument().sweeps_dropped(), 0u);
}

}  // namespace
