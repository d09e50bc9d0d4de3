// A started instrument for the tests: the program's own headless
// instrument (its panel, handler table and state, with a simulated adapter,
// a host without a window and dialogs that nobody answers). Start-up runs
// as for a file verb (no defaults file is read, no port tested), so no file
// of another run is read.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "adapter/analyzer_model.h"
#include "adapter/port_factory.h"
#include "adapter/simulated_adapter.h"
#include "instrument/headless_instrument.h"

namespace ktr::test {

class StartedInstrument {
public:
    StartedInstrument() : headless_(port()), host(headless_.host()), dialogs(headless_.dialogs()) {}
    ~StartedInstrument()
    {
        // Nothing these tests do asks anybody anything.
        EXPECT_TRUE(dialogs.history().empty()) << dialogs.history().size() << " dialogs shown, the first titled "
                                               << dialogs.history().front().title.toStdString();
    }
    StartedInstrument(const StartedInstrument&) = delete;
    StartedInstrument& operator=(const StartedInstrument&) = delete;

    Instrument& instrument() { return headless_.instrument(); }
    const Instrument& instrument() const { return headless_.instrument(); }
    Panel& panel() { return instrument().panel(); }
    const Panel& panel() const { return headless_.instrument().panel(); }
    InstrumentState& s() { return instrument().state(); }
    const InstrumentState& s() const { return headless_.instrument().state(); }
    std::string text(ControlId c) const { return panel().text(c); }

    // Typing a text one key after the other: each key a write of the box
    // with what is typed so far.
    void type(ControlId box, std::string_view text)
    {
        std::string typed;
        for (char c : text) {
            typed += c;
            panel().set_text(box, typed);
        }
    }
    // RUN pressed: acquiring, with the tick of the first pass not yet come.
    // The handlers then leave their redraws to the next pass.
    void press_run()
    {
        panel().click(ctl::RUN_BUTTON);
        EXPECT_EQ(s().running.number(), 1);
        EXPECT_TRUE(host.tick_running);
    }
    // The same into the text of a list.
    void type_into_list(ControlId list, std::string_view text)
    {
        std::string typed;
        for (char c : text) {
            typed += c;
            panel().type_list_text(list, typed);
        }
    }

private:
    static std::unique_ptr<PortIo> port()
    {
        std::string error;
        auto p = make_port(HeadlessInstrument::simulated(), error);
        EXPECT_TRUE(p) << error;
        return p;
    }

    HeadlessInstrument headless_;

public:
    HeadlessHost& host;
    Dialogs& dialogs;
};

// Ticks of the run loop of `h`, as Timer1 gives them while it runs, until
// `done` holds (true), the tick stops or `ticks` have come (false). Work
// put off runs after each, as it does once a handler has returned.
template <class Done>
bool tick_until(HeadlessInstrument& h, Done done, int ticks = 5000)
{
    h.host().run_posted();
    for (int n = 0; n < ticks && !done(); ++n) {
        if (!h.host().tick_running) break;
        h.tick();
        h.host().run_posted();
    }
    return done();
}

// An instrument started as the program starts (the defaults file read, the
// port tested) in a working folder of its own, so that no file of another
// run is read and what it writes goes there; dialogs are answered from a
// queue (as cancelled when nothing is queued). The simulated analyzer sits
// on LPT1.
class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        auto port = std::make_unique<SimulatedAdapter>(make_source(), lpt1_base);
        adapter_ = port.get();
        headless_ = std::make_unique<HeadlessInstrument>(std::move(port), StartUp::program);
    }
    void TearDown() override
    {
        headless_.reset();
        QDir::setCurrent(previous_);
    }

    // Where the simulated adapter's bytes come from: the analyzer, unless a
    // test gives another.
    virtual std::unique_ptr<ByteSource> make_source() { return std::make_unique<AnalyzerModel>(AnalyzerSettings{}); }

    HeadlessInstrument& headless() { return *headless_; }
    // The simulated adapter on LPT1; the reader owns it while acquiring,
    // so look at it only while paused.
    const SimulatedAdapter& adapter() const { return *adapter_; }
    Instrument& instrument() { return headless_->instrument(); }
    Panel& panel() { return instrument().panel(); }
    InstrumentState& s() { return instrument().state(); }
    HeadlessHost& host() { return headless_->host(); }
    Dialogs& dialogs() { return headless_->dialogs(); }
    void answer(DialogKind kind, const QString& value) { dialogs().queue_answer(kind, value); }
    // The messages shown so far with this title.
    std::vector<const DialogRecord*> messages_titled(const char* title) const
    {
        std::vector<const DialogRecord*> found;
        for (const auto& d : headless_->dialogs().history())
            if (d.kind == DialogKind::message && d.title == QLatin1String(title)) found.push_back(&d);
        return found;
    }
    template <class Done>
    bool tick_until(Done done, int ticks = 5000)
    {
        return test::tick_until(*headless_, done, ticks);
    }
    // A name in the test's working folder.
    QString path(const char* name) const { return QDir(folder_.path()).absoluteFilePath(QString::fromLatin1(name)); }
    static std::vector<char> bytes_of(const QString& file)
    {
        std::ifstream in(file.toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    std::unique_ptr<HeadlessInstrument> headless_;
    SimulatedAdapter* adapter_ = nullptr;
};

// Watches the redraws of the display from the moment it is made. A redraw
// puts the background store back over the whole canvas, which wipes a mark
// the watch puts on it, and reports the picture changed a fixed number of
// times, which the watch takes from one redraw of its own first (so make it
// while paused, with the markers as the test leaves them).
class RedrawWatch {
public:
    explicit RedrawWatch(StartedInstrument& rig) : rig_(rig)
    {
        const int before = rig_.host.display_changes;
        rig_.instrument().display().redraw();
        changes_per_redraw_ = rig_.host.display_changes - before;
        EXPECT_GT(changes_per_redraw_, 0) << "a redraw reports the picture changed";
        restart();
    }
    // Watches anew from now.
    void restart()
    {
        QImage& image = rig_.instrument().display().canvas().image();
        EXPECT_NE(rig_.instrument().display().background().pixel(0, 0), mark) << "the mark is not in the background";
        image.setPixel(0, 0, mark);
        changes_at_start_ = rig_.host.display_changes;
    }
    // The whole redraws since the start: the picture changes counted, in
    // redraws (a count that is no whole number of redraws fails the test).
    int redraws() const
    {
        const int changes = rig_.host.display_changes - changes_at_start_;
        EXPECT_EQ(changes % changes_per_redraw_, 0)
            << changes << " picture changes, " << changes_per_redraw_ << " to a redraw";
        return changes / changes_per_redraw_;
    }
    // The picture changes reported since the start, whether of redraws or not.
    int picture_changes() const { return rig_.host.display_changes - changes_at_start_; }
    // Whether the canvas was repainted from the background since the start.
    bool canvas_repainted() const { return rig_.instrument().display().canvas().image().pixel(0, 0) != mark; }

private:
    static constexpr QRgb mark = 0xFF010203u;
    StartedInstrument& rig_;
    int changes_per_redraw_ = 0;
    int changes_at_start_ = 0;
};

// A form over the panel that records the sets made through it, in order
// ("set_text Text4  235"), and passes each on to the panel, where the
// handlers run. Sets the handlers make in turn go to the panel directly and
// are not recorded.
class RecordedPanel : public Form {
public:
    explicit RecordedPanel(Panel& p) : p_(p) {}
    std::vector<std::string> sets;

    int value(ControlId c) const override { return p_.value(c); }
    bool set_value(ControlId c, int v) override
    {
        record("set_value", c, std::to_string(v));
        return p_.set_value(c, v);
    }
    std::string text(ControlId c) const override { return p_.text(c); }
    void set_text(ControlId c, std::string_view t) override
    {
        record("set_text", c, t);
        p_.set_text(c, t);
    }
    int list_index(ControlId c) const override { return p_.list_index(c); }
    bool set_list_index(ControlId c, int i) override
    {
        record("set_list_index", c, std::to_string(i));
        return p_.set_list_index(c, i);
    }
    int list_count(ControlId c) const override { return p_.list_count(c); }
    void set_list_items(ControlId c, const std::vector<std::string_view>& items) override
    {
        record("set_list_items", c, "");
        p_.set_list_items(c, items);
    }
    bool checked(ControlId c) const override { return p_.checked(c); }
    void set_checked(ControlId c, bool on) override
    {
        record("set_checked", c, on ? "1" : "0");
        p_.set_checked(c, on);
    }
    bool enabled(ControlId c) const override { return p_.enabled(c); }
    void set_enabled(ControlId c, bool on) override { p_.set_enabled(c, on); }
    bool visible(ControlId c) const override { return p_.visible(c); }
    void set_visible(ControlId c, bool on) override { p_.set_visible(c, on); }
    std::string caption() const override { return p_.caption(); }
    void set_caption(std::string_view t) override { p_.set_caption(t); }
    std::int32_t fill_colour(ControlId c) const override { return p_.fill_colour(c); }
    void set_fill_colour(ControlId c, std::int32_t rgb) override { p_.set_fill_colour(c, rgb); }

private:
    void record(const char* what, ControlId c, std::string_view v)
    {
        std::string l(what);
        l += ' ';
        l += control_entry(c).name;
        l += ' ';
        l += v;
        sets.push_back(std::move(l));
    }
    Panel& p_;
};

}  // namespace ktr::test
