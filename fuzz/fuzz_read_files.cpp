// The whole read path of trace files and of the defaults file over any
// bytes, through the program's own instrument: each input is opened as Open
// opens a file once its name is chosen (open_trace_bytes: the current
// layout, then the older one, with every handler the sets run, the redraws
// included), and read as the defaults file at start-up. Built with libFuzzer
// (fuzz/CMakeLists.txt) and, with replay_main.cpp, as the test that replays
// the corpus.

#include <QGuiApplication>
#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "adapter/port_factory.h"
#include "files/trace_file.h"
#include "instrument/instrument.h"
#include "instrument/renewed_instrument.h"
#include "state/byte_io.h"

namespace {

std::unique_ptr<ktr::PortIo> simulated_port()
{
    std::string error;
    auto port = ktr::make_port(ktr::HeadlessInstrument::simulated(), error);
    if (!port) std::abort();
    return port;
}

// The redraws print their readouts: one application for the whole run,
// offscreen, never destroyed.
void start_application()
{
    static int argc = 1;
    static char name[] = "fuzz_read_files";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Every instrument started on the same day and moment: the factory
// settings' date is the start's.
constexpr double start_date = 46000.5;

// Runs what the read left to run later, then checks that it asked nothing.
void finish(ktr::RenewedInstrument& instrument)
{
    instrument.host().run_posted();
    if (!instrument.dialogs().history().empty()) {
        std::fprintf(stderr, "the read path showed a dialog: %s\n",
                     instrument.dialogs().history().front().title.toStdString().c_str());
        std::abort();
    }
}

// The instrument every input is read on: started as for a file verb (no
// defaults file, no port test), put back as it was right after start-up
// before each read (Instrument::back_to_start: the state, the panel and the
// display are what the read path changes; the background stores, the port,
// the recorder and the dialogs it leaves alone; a dialog shown would be the
// read path's mistake, and ends the run). A newly started instrument for every input is
// the same instrument (the corpus replay checks it, see
// ktr58_fuzz_renewal_check below) but holds the fuzzer to about 45 inputs a
// second under the sanitizers, against 700 to 1300 renewed.
ktr::RenewedInstrument& started()
{
    start_application();
    static ktr::RenewedInstrument instrument(simulated_port(), start_date);
    return instrument;
}

// Opening a trace file: the current layout first; when it fails, the older
// layout from the file's start, over what the first attempt left.
void open_trace_file(ktr::Instrument& instrument, const std::vector<std::uint8_t>& bytes)
{
    std::string problem;
    instrument.files().open_bytes(QStringLiteral("/home/user/traces/fuzz.trc"), bytes, problem);
}

// Reading the defaults file as start-up and RESTORE read it, whole or not
// at all (the port it names is not selected or tested).
void read_defaults_file(ktr::Instrument& instrument, const std::vector<std::uint8_t>& bytes)
{
    std::string problem;
    instrument.files().apply_defaults_bytes(bytes, problem);
}

// What differs between two instruments: the names of the state members and
// controls, and the display. Numbers compare by their bits, so that a NaN
// read from a file equals itself.
bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool same(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool same(const ktr::Cell& a, const ktr::Cell& b)
{
    return a.type() == b.type() && same(a.number(), b.number());
}
bool same(const ktr::Variant& a, const ktr::Variant& b)
{
    if (a.type() != b.type()) return false;
    return a.type() == ktr::VarType::Text ? a.to_text() == b.to_text() : same(a.cell(), b.cell());
}
template <class T>
bool same(const T& a, const T& b)
{
    return a == b;
}
template <class T>
bool same(const ktr::SampleRow<T>& a, const ktr::SampleRow<T>& b)
{
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (!same(a.cells[i], b.cells[i])) return false;
    return true;
}

// Calls f(name, member of a, the same member of b) for each member `visit`
// names, in its order.
template <class Record, class Visit, class F>
void visit_pairs(const Record& a, const Record& b, Visit visit, F&& f)
{
    std::vector<const void*> members_of_b;
    visit(b, [&](const char*, const auto& member) { members_of_b.push_back(&member); });
    std::size_t i = 0;
    visit(a, [&](const char* name, const auto& member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        f(name, member, *static_cast<const Member*>(members_of_b[i++]));
    });
}

bool same(const ktr::SetupRecord& a, const ktr::SetupRecord& b)
{
    bool all = true;
    visit_pairs(
        a, b, [](const ktr::SetupRecord& r, auto&& f) { ktr::visit_setup_members(r, f); },
        [&](const char*, const auto& x, const auto& y) { all = all && same(x, y); });
    return all;
}

std::vector<std::string> differences(ktr::Instrument& a, ktr::Instrument& b)
{
    std::vector<std::string> found;
    visit_pairs(
        std::as_const(a.state()), std::as_const(b.state()),
        [](const ktr::InstrumentState& s, auto&& f) { ktr::visit_state_members(s, f); },
        [&](const char* name, const auto& x, const auto& y) {
            if (!same(x, y)) found.emplace_back(name);
        });
    const ktr::Panel& p = a.panel();
    const ktr::Panel& q = b.panel();
    for (const ktr::ControlEntry& c : ktr::control_list) {
        const ktr::ControlId id = c.id;
        if (p.value(id) != q.value(id) || p.text(id) != q.text(id) || p.list_index(id) != q.list_index(id) ||
            p.list_items(id) != q.list_items(id) || p.checked(id) != q.checked(id) ||
            p.enabled(id) != q.enabled(id) || p.visible(id) != q.visible(id) ||
            p.fill_colour(id) != q.fill_colour(id))
            found.emplace_back(c.name);
    }
    if (p.caption() != q.caption()) found.emplace_back("caption");
    const ktr::UserScale& s = a.display().canvas().scale();
    const ktr::UserScale& t = b.display().canvas().scale();
    if (a.display().canvas().image() != b.display().canvas().image() || s.x1 != t.x1 || s.y1 != t.y1 || s.x2 != t.x2 ||
        s.y2 != t.y2 || a.display().canvas().text_rgb() != b.display().canvas().text_rgb())
        found.emplace_back("the display");
    return found;
}

}  // namespace

// What the system libraries under Qt keep for the life of the process (the
// font configuration, the platform plugin) is no leak of the read path; the
// same list as tests/lsan.supp, so that the fuzzer runs without options.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libdbus-1.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ktr::RenewedInstrument& instrument = started();
    const std::vector<std::uint8_t> bytes(data, data + size);
    open_trace_file(instrument.renewed(), bytes);
    finish(instrument);
    read_defaults_file(instrument.renewed(), bytes);
    finish(instrument);
    return 0;
}

// The check that renewing the instrument is starting it afresh: both reads
// of `data` on the renewed instrument and on newly started ones leave the
// same state, panel and display. 0 when they do; otherwise 1, with what
// differs on stderr. The corpus replay runs it for every file.
extern "C" int ktr58_fuzz_renewal_check(const std::uint8_t* data, std::size_t size)
{
    ktr::RenewedInstrument& renewed = started();
    const std::vector<std::uint8_t> bytes(data, data + size);
    int result = 0;
    for (const bool defaults : {false, true}) {
        ktr::RenewedInstrument fresh(simulated_port(), start_date);
        // The date box shows the time of start-up, to the second.
        ktr::Instrument& r = renewed.renewed();
        fresh.instrument().panel().set_text(ktr::ctl::Text3, r.panel().text(ktr::ctl::Text3));
        for (ktr::Instrument* i : {&r, &fresh.instrument()}) {
            if (defaults) read_defaults_file(*i, bytes);
            else open_trace_file(*i, bytes);
        }
        finish(renewed);
        finish(fresh);
        for (const std::string& d : differences(r, fresh.instrument())) {
            std::fprintf(stderr, "%s: %s differs on a renewed instrument\n", defaults ? "defaults" : "trace file",
                         d.c_str());
            result = 1;
        }
    }
    return result;
}
