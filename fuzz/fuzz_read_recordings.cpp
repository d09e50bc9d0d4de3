// The reader of sweep recordings over any bytes, and what reads through it.
// Each input is put in a file (in memory) and read as --replay, File >
// Replay recording and `ktr58 waterfall` read one (read_recording, a piece
// at a time), and must read as the same bytes parsed at once do; its sweeps
// and settings are read as the recording verbs read them (an index, then
// the sweeps again into the waterfall's picture and the csv's tables, the
// settings opened on the program's instrument, and checked against limit
// lines as the check verb checks them), its sweeps handed over as the replay
// hands them to the simulated adapter, and cut into sweeps again by the
// program's capture. The same input is then read once more with every
// checksum made to hold, so that the fuzzer gets past them to the records'
// contents. Built with libFuzzer (fuzz/CMakeLists.txt) and, with
// replay_main.cpp, as the test that replays the corpus.

#include <QGuiApplication>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/capture.h"
#include "adapter/simulated_adapter.h"
#include "adapter/sweep_recording.h"
#include "adapter/port_factory.h"
#include "files/csv_export.h"
#include "files/limit_lines.h"
#include "instrument/recording_reading.h"
#include "instrument/renewed_instrument.h"
#include "output/waterfall_picture.h"
#include "state/instrument_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_read_recordings: %s\n", what);
    std::abort();
}

// The waterfall's axes are drawn in a font: one application for the whole
// run, offscreen, never destroyed.
void start_application()
{
    static int argc = 1;
    static char name[] = "fuzz_read_recordings";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// The instrument the verbs open a recording's settings on, started once.
ktr::RenewedInstrument& started()
{
    static ktr::RenewedInstrument instrument = [] {
        std::string error;
        auto port = ktr::make_port(ktr::HeadlessInstrument::simulated(), error);
        if (!port) fail("no simulated port");
        return ktr::RenewedInstrument(std::move(port));
    }();
    return instrument;
}

// A file in memory that each input is written into, and its name.
const std::string& input_file(const Bytes& bytes)
{
    static const int fd = [] {
        const int d = ::memfd_create("fuzz.ktrec", MFD_CLOEXEC);
        if (d < 0) fail("no file in memory");
        return d;
    }();
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0) fail("cannot empty the input file");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) fail("cannot write the input file");
        done += static_cast<std::size_t>(n);
    }
    return path;
}

// The input with the header's and every whole record's checksum made to
// hold, as far as its records' counts go.
Bytes with_checksums_mended(Bytes b)
{
    auto put_u32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    if (b.size() < ktr::recording_header_size) return b;
    put_u32(22, ktr::crc32(b.data(), 22));
    std::size_t at = ktr::recording_header_size;
    while (b.size() - at >= 16) {
        const std::uint32_t count = static_cast<std::uint32_t>(b[at + 12] | b[at + 13] << 8 | b[at + 14] << 16) |
                                    static_cast<std::uint32_t>(b[at + 15]) << 24;
        if (count == 0 || count > ktr::longest_recorded_sweep || b.size() - at - 16 < count + 4) break;
        put_u32(at + 16 + count, ktr::crc32(b.data() + at, 16 + count));
        at += ktr::record_overhead + count;
    }
    return b;
}

bool same_sweeps(const ktr::RecordedSweeps& a, const ktr::RecordedSweeps& b)
{
    if (a.size() != b.size() || a.longest() != b.longest()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto x = a.bytes(k), y = b.bytes(k);
        if (a.offset_us(k) != b.offset_us(k) || !std::equal(x.begin(), x.end(), y.begin(), y.end())) return false;
    }
    return true;
}

// A sweep as the capture takes it: samples and the closing 0, or the
// longest sweep cut without it. Others (a 0 inside, no closing 0) frame
// into other sweeps when replayed.
bool as_captured(std::span<const std::uint8_t> s)
{
    if (s.empty()) return false;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == 0) return false;
    return s.back() == 0 || s.size() == ktr::longest_recorded_sweep;
}

constexpr std::size_t longest_replayed_byte_by_byte = 4096;
constexpr std::size_t longest_captured_replay = 2048;
constexpr std::size_t widest_annotated = 2048;
constexpr std::size_t largest_annotated_file = 2048;

// The replay's bytes, each taken as soon as it is ready (the replay's own
// clock), and the sweeps the capture cuts from them.
void replay(ktr::RecordedSweeps sweeps, std::int32_t start_length)
{
    // Sweep k as the replay frames it: a 0, the lead sample, its bytes from
    // starts[k].
    const std::size_t count = sweeps.size();
    bool all_as_captured = true;
    Bytes framed;
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < count; ++k) {
        const auto s = sweeps.bytes(k);
        all_as_captured = all_as_captured && as_captured(s);
        framed.push_back(0);
        framed.push_back(s.front() == 0 ? 1 : s.front());
        starts.push_back(framed.size());
        framed.insert(framed.end(), s.begin(), s.end());
    }
    const auto sweep_in_frame = [&](std::size_t k) {
        const std::size_t end = k + 1 < count ? starts[k + 1] - 2 : framed.size();
        return std::span<const std::uint8_t>(framed.data() + starts[k], end - starts[k]);
    };

    // Every byte's readiness in turn is the dearest part of a long input:
    // the replay's pace and framing are the same for short ones, so only
    // those go through it, and the fuzzer keeps its pace.
    if (framed.size() > longest_replayed_byte_by_byte) return;
    ktr::ReplaySource source(std::move(sweeps));
    Bytes handed;
    ktr::SimClock::time_point last{};
    if (!source.ready_byte(last)) fail("the replay's first byte is not ready at once");
    while (const auto when = source.next_ready_time()) {
        if (*when < last) fail("a byte of the replay is ready before the one before it");
        last = *when;
        const auto b = source.ready_byte(*when);
        if (!b) fail("a byte of the replay is not ready when it says");
        handed.push_back(*b);
        source.consume();
    }
    if (!source.finished() || source.sweeps_delivered() != count) fail("the replay did not hand over every sweep");
    if (handed != framed) fail("the replay's bytes are not the framed sweeps");

    // The capture, as the run loop takes the replay's bytes: the handshake
    // of every byte is the dearest part of an input by far, so only the
    // shorter replays go through it, and the fuzzer keeps its pace.
    if (framed.size() > longest_captured_replay) return;
    ktr::SimulatedAdapter adapter(std::make_unique<ktr::StreamSource>(std::move(handed)),
                                  static_cast<std::uint16_t>(ktr::lpt1_base));
    // One state for the whole run (a fresh one is 1.3 MB to fault in for
    // every input): the capture reads only the ports and the length to
    // expect, which a replay sets as Instrument::start_replay does.
    static ktr::InstrumentState& state = []() -> ktr::InstrumentState& {
        static auto s = ktr::make_instrument_state();
        s->Dataport = ktr::Variant::int16(ktr::lpt1_base);
        s->Systemport = ktr::Variant::int16(static_cast<std::int16_t>(ktr::lpt1_base + 1));
        return *s;
    }();
    static const ktr::Variant fresh_length = state.sweep_len;
    state.sweep_len = fresh_length;
    if (start_length >= 0 && start_length <= ktr::VariantRow::last_index)
        ktr::expect_sweep_len(state, ktr::Cell::int16(static_cast<std::int16_t>(start_length)));
    ktr::CaptureLimits limits;
    limits.waiting.timeout = std::chrono::nanoseconds(0);
    ktr::SweepReader reader(limits);
    for (std::size_t k = 0;; ++k) {
        const ktr::CaptureResult r = reader.capture(adapter, state);
        if (r == ktr::CaptureResult::adapter_silent || r == ktr::CaptureResult::no_sweeps) {
            if (all_as_captured && k != count) fail("the capture lost a replayed sweep");
            break;
        }
        if (all_as_captured) {
            if (k >= count) fail("the capture found more sweeps than were replayed");
            const Bytes got = ktr::captured_sweep_bytes(state);
            const auto want = sweep_in_frame(k);
            if (!std::equal(got.begin(), got.end(), want.begin(), want.end()))
                fail("the capture took another sweep than was replayed");
        }
        // Each sweep taken takes at least a byte of the stream (sweeps that
        // hold a 0 may be cut into more sweeps than were recorded).
        if (k >= framed.size()) fail("the capture goes on past the replay's bytes");
    }
}

void read_one(const Bytes& bytes)
{
    std::string parse_error;
    const auto parsed = ktr::parse_recording(bytes, parse_error);
    std::string error;
    auto read = ktr::read_recording(input_file(bytes), error);
    const bool has_sweeps = parsed && !parsed->sweeps.empty();
    if (has_sweeps != read.has_value()) fail("the file and its bytes read otherwise");
    if (!read) {
        if (error.empty()) fail("a refusal without a reason");
        return;
    }
    if (!same_sweeps(parsed->sweeps, read->sweeps) || parsed->damage != read->damage ||
        parsed->settings.size() != read->settings.size() ||
        parsed->damage_at != read->damage_at || parsed->header.sweep_len != read->header.sweep_len ||
        parsed->header.start_time_us != read->header.start_time_us)
        fail("the file and its bytes read otherwise");
    if (!read->damage.empty() && ktr::recording_damage_text("fuzz.ktrec", *read).empty()) fail("damage untold");

    // The verbs' reading: an index first, the same sweeps and settings.
    ktr::RenewedInstrument& renewed = started();
    ktr::RecordingReading reading([&](std::string&) { return &renewed.renewed(); });
    std::string problem;
    if (!reading.open(input_file(bytes), "draw", problem)) fail("the verbs cannot read a recording read");
    const ktr::RecordingIndex& index = reading.index();
    if (index.offsets_us.size() != read->sweeps.size() || index.settings.size() != read->settings.size() ||
        index.scan.damage != read->damage || index.scan.damage_at != read->damage_at)
        fail("the verbs read another recording");
    for (std::size_t k = 0; k < index.offsets_us.size(); ++k)
        if (index.offsets_us[k] != read->sweeps.offset_us(k) || index.sizes[k] != read->sweeps.bytes(k).size())
            fail("the verbs read other sweeps");
    for (std::size_t i = 0; i < index.settings.size(); ++i) {
        if (index.settings[i].bytes != read->settings[i].bytes || index.settings[i].from_sweep != read->settings[i].from_sweep)
            fail("the verbs read other settings");
        // As info describes them.
        std::string why;
        const ktr::SweepUnits* u = reading.units(i, 4, &why);
        if (!u && why.empty()) fail("settings refused without a reason");
    }
    const ktr::RecordingSpan all{0, index.offsets_us.size()};

    // The waterfall verb's picture, folded to a few rows; with its axes
    // for the smaller files only: the axes' texts in a font are the dearest
    // part of an input by far, they draw the same for a small recording as
    // for a large one, and a 20000-column picture's 8 MB would hold the
    // fuzzer to a crawl in page faults.
    const bool annotate = read->sweeps.longest() <= widest_annotated && bytes.size() <= largest_annotated_file;
    const auto picture = reading.picture(all, 8, annotate, std::nullopt, problem);
    if (!picture || picture->isNull()) fail("no waterfall of a recording read");

    // The csv verb's tables, whatever the header's clock and the settings:
    // a hold over every sweep, and a row a sweep for the smaller files (a
    // row of text for every byte costs the most of what remains), each
    // handed to a sink that only counts it.
    std::size_t table = 0;
    const auto count = [&](std::string_view piece) {
        table += piece.size();
        return true;
    };
    if (!reading.table(all, ktr::RecordingHold::max, "fuzz.ktrec", count, problem) || table == 0)
        fail("no table of a recording read");
    if (bytes.size() <= largest_annotated_file && !reading.table(all, ktr::RecordingHold::none, "fuzz.ktrec", count, problem))
        fail("no table of a recording read");

    // The check verb's reading: every sweep against limit lines over its
    // settings' frequencies, counted as it is read.
    static const ktr::LimitLines limits = [] {
        std::string e;
        auto l = ktr::parse_limit_lines("unit,dBm\n0,-20,-90\n1000,-30,\n1000,-10,-80\n3000,-10,-80\n", e);
        if (!l) fail("the fuzzer's limit lines do not read");
        return *l;
    }();
    ktr::RecordingReading::LimitCheck checked;
    std::string why;
    if (reading.check(all, limits, checked, why)) {
        if (checked.failed > checked.checked || checked.checked > index.offsets_us.size() ||
            (checked.first_failure && *checked.first_failure >= index.offsets_us.size()) ||
            (checked.failed > 0) != checked.first_failure.has_value() ||
            (checked.worst.checked && checked.worst.pass != (checked.failed == 0)))
            fail("the check counts otherwise");
    } else if (why.empty()) {
        fail("a check refused without a reason");
    }
    replay(std::move(read->sweeps), read->header.sweep_len);
}

}  // namespace

// What the system libraries under Qt keep for the life of the process (the
// font configuration, the platform plugin) is no leak of the reader; the
// same list as tests/lsan.supp, so that the fuzzer runs without options.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libdbus-1.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    start_application();
    const Bytes bytes(data, data + size);
    read_one(bytes);
    const Bytes mended = with_checksums_mended(bytes);
    if (mended != bytes) read_one(mended);
    return 0;
}
