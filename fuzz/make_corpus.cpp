// Writes the seed corpus of the file readers: valid trace files of the
// current layout, trace files of the older layout and defaults files, each
// small, with settings that the controls take so that a read goes all the
// way through, and files that stop part way at different places. Usage:
// make_corpus FOLDER (fuzz/corpus). The corpus's found-* files are inputs
// a fuzzing run found, kept as found: they reach refusals of the record
// and of the older layout that the written files do not.
//
// make_corpus --recordings FOLDER (fuzz/recording-corpus) writes the seed
// corpus of the recording reader instead: whole recordings of sweeps as the
// capture takes them (the longest too, and one of only its 0), paces the
// replay shortens, and recordings damaged or cut at each part of a record.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "adapter/sweep_recording.h"
#include "files/recording_settings.h"
#include "files/setup_codec.h"
#include "state/byte_io.h"
#include "state/instrument_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ktr::ByteWriter;
using ktr::Cell;

// Settings a saved trace holds after an ordinary session.
ktr::SetupRecord usual_setup(std::int16_t sweep_len, std::string note)
{
    ktr::SetupRecord r;
    r.sweep_len = sweep_len;
    r.trace_a_rgb = ktr::default_trace_a_rgb;
    r.trace_b_rgb = ktr::default_trace_b_rgb;
    r.line_rgb = 0x0000C000;
    r.ref_level_index = 0;
    r.date_saved = 45000.5;
    r.centre_mhz = 250.0f;
    r.span_mhz = 200.0f;
    r.band_index = 0;
    r.ref_unit = 1;
    r.video_filter = 30;
    r.vertical_position = 0;
    r.vertical_gain = 100;
    r.horizontal_position = 0;
    r.horizontal_gain = 0;
    r.line1_position = 100;
    r.line2_position = 150;
    r.spare_setting = 0;
    r.sweep_rate = 20;
    r.note_text = std::move(note);
    r.marker_mode = 1;
    r.line_mode = 1;
    r.marker1_position = 200;
    r.marker2_position = 800;
    r.display_a = 1;
    r.display_b = 3;
    r.two_db_per_div = 0;
    return r;
}

// Memories after acquisitions: a noise floor with one carrier.
void fill_int16(ktr::InstrumentState& s, int last)
{
    for (int n = 0; n <= last; ++n) {
        const int carrier = n > last / 2 - 5 && n < last / 2 + 5 ? 150 : 0;
        s.stored_a[n] = Cell::int16(static_cast<std::int16_t>(40 + n % 7 + carrier));
        s.stored_b[n] = Cell::int16(static_cast<std::int16_t>(35 + n % 5 + carrier));
    }
}

Bytes current_layout(const ktr::InstrumentState& s)
{
    Bytes out;
    ByteWriter w(out);
    ktr::write_record(w, s.setup);
    ktr::write_sample_block(w, s, s.setup.sweep_len);
    return out;
}

Bytes defaults(const ktr::InstrumentState& s, std::int16_t port_word)
{
    Bytes out = current_layout(s);
    ByteWriter w(out);
    w.i16(port_word);
    return out;
}

// The older layout: twelve fields, then the block for positions 0 to the
// first field.
Bytes older_layout(const ktr::InstrumentState& s, const Cell& sweep_len, const Cell& date, const Cell& centre,
                   const Cell& span_position, const Cell& v_offset, std::int16_t v_gain, std::int16_t h_offset,
                   const Cell& line1)
{
    Bytes out;
    ByteWriter w(out);
    ktr::write_tagged(w, sweep_len);                // 1
    w.i32(ktr::default_trace_a_rgb);                // 2
    w.i32(ktr::default_trace_b_rgb);                // 3
    w.i32(0x0000C000);                              // 4
    ktr::write_tagged(w, date);                     // 5
    ktr::write_tagged(w, centre);                   // 6
    ktr::write_tagged(w, span_position);            // 7
    ktr::write_tagged(w, Cell::int16(0));           // 8
    ktr::write_tagged(w, v_offset);                 // 9
    w.i16(v_gain);                                  // 10
    w.i16(h_offset);                                // 11
    ktr::write_tagged(w, line1);                    // 12
    ktr::write_sample_block(w, s, sweep_len.number());  // 13
    return out;
}

bool write(const std::filesystem::path& folder, const char* name, const Bytes& bytes)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "make_corpus: cannot write " << (folder / name).string() << "\n";
        return false;
    }
    std::cout << name << ": " << bytes.size() << " bytes\n";
    return true;
}


// A sweep as the capture takes it: `count` samples and the closing 0.
Bytes captured_sweep(int count, int first)
{
    Bytes b;
    for (int i = 0; i < count; ++i) b.push_back(static_cast<std::uint8_t>(1 + (first + i * 7) % 250));
    b.push_back(0);
    return b;
}

struct Sweep {
    std::uint64_t offset_us;
    Bytes bytes;
};

// Settings records (before sweep `from`) go before their sweep.
struct Settings {
    std::size_t from;
    Bytes bytes;
};

Bytes recording(std::int32_t sweep_len, const std::vector<Sweep>& sweeps, const std::vector<Settings>& settings = {},
                std::uint16_t version = ktr::recording_version)
{
    ktr::RecordingHeader header{sweep_len, 1'700'000'000'000'000};
    header.version = version;
    Bytes out = ktr::recording_header_bytes(header);
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const Sweep& s = sweeps[k];
        for (const Settings& set : settings)
            if (set.from == k) {
                const Bytes r = ktr::settings_record_bytes(s.offset_us, set.bytes.data(), set.bytes.size());
                out.insert(out.end(), r.begin(), r.end());
            }
        const Bytes r = ktr::sweep_record_bytes(s.offset_us, s.bytes.data(), s.bytes.size());
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// The settings the program records for a display in the 950 - 1450 MHz
// band at `centre_mhz`, span 100 MHz, reference level 0 dBm.
Bytes display_settings(float centre_mhz, std::int16_t sweep_len)
{
    ktr::SetupRecord r;
    r.sweep_len = sweep_len;
    r.trace_a_rgb = 0xFF0C0C;
    r.trace_b_rgb = 0xFF;
    r.centre_mhz = centre_mhz;
    r.span_mhz = 100;
    r.band_index = 2;
    r.ref_unit = 1;
    r.video_filter = 27;
    r.vertical_position = -22;
    r.vertical_gain = 100;
    r.horizontal_gain = 20;
    r.line1_position = 241;
    r.sweep_rate = 27;
    r.line_mode = 1;
    r.marker_mode = 1;
    r.marker1_position = -50;
    r.marker2_position = -50;
    r.display_a = 1;
    return ktr::recording_settings_bytes(r);
}

bool write_recordings(const std::filesystem::path& folder)
{
    bool ok = true;
    const std::vector<Sweep> four{{0, captured_sweep(9, 1)},
                                  {50'000, captured_sweep(12, 50)},
                                  {100'000, captured_sweep(9, 3)},
                                  {150'000, captured_sweep(30, 99)}};
    const Bytes whole = recording(10, four);
    ok &= write(folder, "four-sweeps.ktrec", whole);
    ok &= write(folder, "header-only.ktrec", recording(500, {}));
    ok &= write(folder, "one-sweep-of-its-0.ktrec", recording(0, {{0, {0}}, {50'000, captured_sweep(3, 7)}}));
    ok &= write(folder, "longest-sweep-cut.ktrec",
                recording(20000, {{0, Bytes(ktr::longest_recorded_sweep, 200)}, {40'000, captured_sweep(5, 1)}}));
    // A live run paused for a minute, a clock that went back, a start
    // length of no sweep.
    ok &= write(folder, "paces.ktrec",
                recording(-1, {{7'000'000, captured_sweep(4, 2)},
                               {67'000'000, captured_sweep(4, 3)},
                               {66'000'000, captured_sweep(20, 4)},
                               {~std::uint64_t{0}, captured_sweep(4, 5)}}));
    // Damage at each part of a record, after two whole sweeps.
    const std::size_t third = ktr::recording_header_size + 2 * ktr::record_overhead + 10 + 13;
    Bytes cut = whole;
    cut.resize(third + 18);
    ok &= write(folder, "cut-in-third-sweep.ktrec", cut);
    Bytes flipped = whole;
    flipped[third + 17] ^= 0x10;
    ok &= write(folder, "checksum-of-third.ktrec", flipped);
    Bytes count = whole;
    count[third + 12] = 0x21;
    count[third + 13] = 0x4E;  // 20001
    ok &= write(folder, "count-20001.ktrec", count);
    Bytes marker = whole;
    marker[third] = 'X';
    ok &= write(folder, "no-marker.ktrec", marker);
    Bytes version = whole;
    version[8] = 3;
    ok &= write(folder, "version-3.ktrec", version);
    ok &= write(folder, "version-1.ktrec", recording(10, four, {}, 1));
    // Settings as the program records them, changed before the third
    // sweep; a settings record cut off; one of 2 dB/div in dBmV.
    const std::vector<Settings> centres{{0, display_settings(1200, 10)}, {2, display_settings(1210, 10)}};
    const Bytes with_settings = recording(10, four, centres);
    ok &= write(folder, "settings.ktrec", with_settings);
    ok &= write(folder, "settings-cut.ktrec",
                Bytes(with_settings.begin(), with_settings.begin() + ktr::recording_header_size + 40));
    Bytes dbmv = display_settings(250, 30);
    ok &= write(folder, "settings-dbmv-2db.ktrec",
                recording(30, {{0, captured_sweep(30, 9)}, {50'000, captured_sweep(30, 11)}},
                          {{0, [&] {
                                ktr::SetupRecord r = ktr::recording_settings(dbmv);
                                r.ref_unit = 0;
                                r.two_db_per_div = 1;
                                r.band_index = 0;
                                return ktr::recording_settings_bytes(r);
                            }()}}));
    Bytes header = whole;
    header[12] ^= 1;
    ok &= write(folder, "header-damaged.ktrec", header);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--recordings") {
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        return write_recordings(folder) ? 0 : 1;
    }
    if (argc != 2) {
        std::cerr << "usage: make_corpus FOLDER\n       make_corpus --recordings FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = true;

    // Current layout.
    {
        auto s = ktr::make_instrument_state();  // a record of zeros, cells never written
        ok &= write(folder, "current-zero-record.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(0, "");
        ok &= write(folder, "current-empty-note.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(10, "Roof antenna, caf\u00E9 side \u2014 5 \u20AC cable\r\nsecond line");
        s->setup.reserved_1 = {0x12, 0x34};
        s->setup.reserved_4 = {1, 2, 3, 4};
        fill_int16(*s, 10);
        ok &= write(folder, "current-note.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(500, "sweep of 500");
        fill_int16(*s, 500);
        ok &= write(folder, "current-500-int16.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(11, "every tag");
        s->setup.band_index = 2;
        s->setup.marker_mode = 3;
        s->setup.line_mode = 3;
        s->setup.two_db_per_div = 1;
        const Cell cells[] = {Cell(), Cell::int16(-3), Cell::int32(70000), Cell::single(12.5f), Cell::real(-0.25),
                              Cell::date(45000.75)};
        for (int n = 0; n <= 11; ++n) {
            s->stored_a[n] = cells[n % 6];
            s->stored_b[n] = cells[(n + 3) % 6];
        }
        ok &= write(folder, "current-every-tag.trc", current_layout(*s));
    }
    {
        // The longest sweep with the longest note: the size a fuzzing run's
        // -max_len must reach (fuzz/CMakeLists.txt).
        auto s = ktr::make_instrument_state();
        std::string note;
        while (note.size() < 65535) note += "Mast 2, 20000 cells, long note. ";
        note.resize(65535);
        s->setup = usual_setup(20000, std::move(note));
        fill_int16(*s, 20000);
        ok &= write(folder, "current-20000-long-note.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(-1, "no samples");
        ok &= write(folder, "current-negative-sweep.trc", current_layout(*s));
    }

    // Older layout.
    {
        auto s = ktr::make_instrument_state();
        fill_int16(*s, 500);
        ok &= write(folder, "older-500.trc",
                    older_layout(*s, Cell::int16(500), Cell::date(36000.25), Cell::real(250.0), Cell::real(250.0),
                                 Cell::int16(0), 100, 0, Cell::int16(100)));
    }
    {
        auto s = ktr::make_instrument_state();
        fill_int16(*s, 20);
        ok &= write(folder, "older-20-other-tags.trc",
                    older_layout(*s, Cell::int32(20), Cell::real(36000.5), Cell::single(120.0f), Cell::int16(100),
                                 Cell::real(-5.0), 50, -20, Cell::real(64.0)));
    }

    // Defaults files.
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(500, "");
        ok &= write(folder, "default.dat", defaults(*s, ktr::lpt1_base));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(20, "bench");
        fill_int16(*s, 20);
        ok &= write(folder, "default-lpt2.dat", defaults(*s, ktr::lpt2_base));
    }
    // Files that stop part way, each at a different place.
    ok &= write(folder, "empty.trc", {});
    ok &= write(folder, "one-byte.trc", {0xF4});
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(10, "a note cut by the end of the file");
        fill_int16(*s, 10);
        Bytes file = current_layout(*s);
        file.resize(80);
        ok &= write(folder, "current-cut-in-note.trc", file);
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(20001, "");
        ok &= write(folder, "current-sweep-20001.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(4, "");
        s->setup.marker_mode = 7;  // refused at the marker options
        fill_int16(*s, 4);
        ok &= write(folder, "current-marker-mode-7.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(4, "");
        s->setup.date_saved = 1e300;     // no date
        s->setup.centre_mhz = -1e30f;    // no frequency the boxes take
        s->setup.span_mhz = 1e9f;        // past the span control
        s->setup.band_index = 4;
        s->setup.ref_unit = 0;
        s->setup.two_db_per_div = 2;
        fill_int16(*s, 4);
        ok &= write(folder, "current-far-values.trc", current_layout(*s));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(4, "");
        fill_int16(*s, 4);
        Bytes file = current_layout(*s);
        file[84 + 2 * 4 * 2] = 6;  // the A cell of position 2: a tag no value has
        ok &= write(folder, "current-tag-6-in-block.trc", file);
    }
    {
        auto s = ktr::make_instrument_state();
        ok &= write(folder, "older-sweep-20001.trc",
                    older_layout(*s, Cell::int16(20001), Cell::date(36000.25), Cell::real(250.0), Cell::real(250.0),
                                 Cell::int16(0), 100, 0, Cell::int16(100)));
        Bytes cut = older_layout(*s, Cell::int16(3), Cell::date(36000.25), Cell::real(250.0), Cell::real(250.0),
                                 Cell::int16(0), 100, 0, Cell::int16(100));
        cut.resize(40);  // within field 7
        ok &= write(folder, "older-cut-in-fields.trc", cut);
        ok &= write(folder, "older-bars-refused.trc",
                    older_layout(*s, Cell::int16(3), Cell::date(-1e9), Cell::real(1e20), Cell::real(9999.0),
                                 Cell::real(500.0), 300, 70, Cell::int16(999)));
    }
    {
        auto s = ktr::make_instrument_state();
        s->setup = usual_setup(20, "");
        fill_int16(*s, 20);
        Bytes file = defaults(*s, ktr::lpt3_base);
        file.resize(file.size() - 2);
        ok &= write(folder, "default-no-port-word.dat", file);
    }
    return ok ? 0 : 1;
}
