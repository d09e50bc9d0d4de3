// RUN, PAUSE and the run loop against the simulated adapter, seen from the
// port: what is written, what is read, and when.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "app/dialog_service.h"
#include "app/display_surface.h"
#include "window_fixture.h"

namespace {

class Acquisition : public StartedWindow {
protected:
    void press(const char* name) { qobject_cast<QAbstractButton*>(control(name))->click(); }
    bool running() { return window().state().running.number() != 0; }
};

TEST_F(Acquisition, PauseWritesTheIdleValueAndNothingIsReadAfter)
{
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 2; }));
    press("STOP_BUTTON");
    EXPECT_FALSE(running());
    EXPECT_EQ(adapter().data_register(), 0);
    const auto reads = adapter().reads();
    const auto writes = adapter().writes();
    const auto sweeps = window().sweeps_captured();
    process_for(150);
    EXPECT_EQ(adapter().reads(), reads);
    EXPECT_EQ(adapter().writes(), writes);
    EXPECT_EQ(window().sweeps_captured(), sweeps);
    EXPECT_EQ(property("Timer1", "enabled"), "0");
}

TEST_F(Acquisition, ADialogOpenDuringTheWaitHoldsTheLoopUntilItCloses)
{
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 1; }));
    std::uint64_t at_close = 0;
    // Close the message box after a while, noting how many sweeps came in meanwhile.
    QTimer::singleShot(200, [&] {
        at_close = window().sweeps_captured();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    const auto at_open = window().sweeps_captured();
    window().common_dialog().message(QStringLiteral("save file ?"), QStringLiteral("display has changed"),
                                     ktr::MessageButtons::ok, ktr::MessageIcon::question);
    EXPECT_EQ(at_close, at_open) << "no sweep is captured while the dialog is open";
    EXPECT_TRUE(running());
    EXPECT_TRUE(process_until(3000, [&] { return window().sweeps_captured() > at_close; }))
        << "the loop goes on once the dialog has closed";
    press("STOP_BUTTON");
}

TEST_F(Acquisition, AColourChosenWhileRunningIsDrawnAndAcquisitionGoesOn)
{
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 1; }));
    // The colour chooser stays open long enough for the loop's tick to come
    // meanwhile; then the colour is confirmed and the display redrawn.
    QTimer::singleShot(100, [] {
        if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            chooser->setCurrentColor(QColor(0, 160, 0));
            chooser->accept();
        }
    });
    qobject_cast<QAction*>(control("a_color"))->trigger();
    EXPECT_EQ(window().state().setup.trace_a_rgb, 0x0000A000);
    const auto after = window().sweeps_captured();
    EXPECT_NE(window().state().running.number(), 0);
    EXPECT_TRUE(process_until(3000, [&] { return window().sweeps_captured() > after; }))
        << "the redraw leaves the run loop going, with no RUN pressed";
    press("STOP_BUTTON");
}

TEST_F(Acquisition, PortMenuIsDisabledForGoodByTheFirstRun)
{
    press("RUN_BUTTON");
    press("STOP_BUTTON");
    EXPECT_EQ(property("Check_Port_address", "enabled"), "0");
    EXPECT_EQ(window().state().display_changed, -1);
    EXPECT_EQ(window().sweeps_captured(), 0u);
    process_for(50);
    EXPECT_EQ(window().sweeps_captured(), 0u) << "PAUSE ended the loop before its tick";
}

class SilentAdapter : public Acquisition {
protected:
    // The adapter answers the test at start-up, hands over one byte, then
    // falls silent.
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        return std::make_unique<ktr::StreamSource>(std::vector<std::uint8_t>{5});
    }
};

TEST_F(SilentAdapter, RunPausesWithAPlainMessageAndTheWindowKeepsResponding)
{
    ASSERT_EQ(property("RUN_BUTTON", "enabled"), "-1");
    window().state().stored_a[0] = ktr::Cell::int16(42);
    press("RUN_BUTTON");
    // Events keep arriving while the adapter is silent; the loop pauses on its own.
    int ticks = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] { ++ticks; });
    counter.start(10);
    ASSERT_TRUE(process_until(3000, [&] { return !running(); }));
    process_for(100);
    EXPECT_GT(ticks, 3);
    EXPECT_TRUE(property("Label15", "caption").contains(QStringLiteral("stopped answering")));
    EXPECT_EQ(window().state().stored_a[0], ktr::Cell::int16(42)) << "the memories keep what they held";
    EXPECT_EQ(adapter().data_register(), 0) << "paused as PAUSE does";
}

// A port whose device exists but cannot be used: it reads as an empty port
// and has one problem to tell.
class UnusablePort : public ktr::PortIo {
public:
    void out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t in(std::uint16_t) override { return ktr::empty_port_status; }
    std::string take_problem() override { return std::exchange(problem_, std::string()); }
    std::string description() const override { return "unusable"; }

private:
    std::string problem_ = "Cannot open /dev/parport0 (LPT1 address 378H): Permission denied.";
};

class UnusableDevice : public Acquisition {
protected:
    std::unique_ptr<ktr::PortIo> make_port() override { return std::make_unique<UnusablePort>(); }
    bool script_dialogs() const override { return true; }
};

TEST_F(UnusableDevice, IsNotDetectedAndNamedInOneMessage)
{
    EXPECT_EQ(property("Label15", "caption"), QStringLiteral("LDX-40 Not Detected"));
    EXPECT_EQ(property("RUN_BUTTON", "enabled"), "0");
    EXPECT_EQ(property("List1", "visible"), "-1");
    const auto& shown = window().common_dialog().history();
    ASSERT_EQ(shown.size(), 1u) << "start-up tests the port twice, the problem is told once";
    EXPECT_EQ(shown[0].title, QStringLiteral("Parallel Port"));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("/dev/parport0")));
    press("Command6");
    EXPECT_EQ(window().common_dialog().history().size(), 1u);
}

}  // namespace

namespace {

// A first start in an empty folder: the factory settings make the first
// sweep count, in MAX HOLD chosen first too, drawn across the graticule's
// ten divisions (pixel columns 12 to 318), and nothing is written.
// The analyzer unpaced: every sweep is whole however late the test comes
// for it, so lengths and counts do not hang on the machine's load.
class UnpacedAcquisition : public Acquisition {
protected:
    std::unique_ptr<ktr::ByteSource> make_source() override
    {
        ktr::AnalyzerSettings unpaced;
        unpaced.sweep_rate = 0;
        return std::make_unique<ktr::AnalyzerModel>(unpaced);
    }
};

TEST_F(UnpacedAcquisition, AFirstStartStoresTheFirstSweepAcrossTheGraticuleAndWritesNothing)
{
    const QColor trace_a(0x0C, 0x0C, 0xFF);
    const auto columns_of = [&](const QColor& colour) {
        const QImage& image = window().display().image();
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) first = std::min(first, x), last = std::max(last, x);
        return std::pair{first, last};
    };
    EXPECT_EQ(columns_of(trace_a).second, -1) << "trace A starts BLANK";

    press("Command29");  // MAX HOLD before any CLEAR-WRITE
    // Held after the first sweep, as a script's wait holds it.
    QObject::connect(&window(), &ktr::MainWindow::sweep_captured, &window(),
                     [this] { window().hold_run_loop(true); });
    press("RUN_BUTTON");
    ASSERT_TRUE(process_until(3000, [&] { return window().sweeps_captured() >= 1; }));
    EXPECT_EQ(window().sweeps_captured(), 1u);
    press("STOP_BUTTON");
    window().hold_run_loop(false);
    const auto& s = window().state();
    EXPECT_EQ(s.sweep_len, ktr::Variant::int16(500)) << "the simulated analyzer's 499 lie within 9 of it";
    for (int i : {0, 100, 250, 497})
        EXPECT_EQ(s.stored_a[i].number(), s.sweep_raw[i].number()) << "the first sweep is held, cell " << i;
    const auto [first, last] = columns_of(trace_a);
    EXPECT_EQ(first, 12) << "sample 0 on the graticule's left edge";
    EXPECT_GE(last, 316) << "the last samples at the graticule's right edge";
    EXPECT_LE(last, 318);
    EXPECT_TRUE(QDir::current().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "a first start writes no file";
}

}  // namespace
