// Sweep recordings: the file's layout and its round trip, a table of damaged
// files and what each keeps, the recorder on a path it cannot write and on a
// disk that fills up, and the replay's bytes and pace by an injected clock.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "adapter/capture.h"
#include "adapter/sweep_recording.h"
#include "fake_ports.h"
#include "state/command_line.h"
#include "file_size_limit.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using ktr::SimClock;

// One sweep as a value, to build files and replays from.
struct RecordedSweep {
    // Microseconds from the recording's start: the scan test prints offset_us / 1000 and sees 100
    // for the record at 100'000, and the replay counts each sweep's due time from these offsets,
    // relative to the first one.
    std::uint64_t offset_us = 0;
    Bytes bytes;
};

// The sweeps as a recording read holds them.
ktr::RecordedSweeps kept(const std::vector<RecordedSweep>& sweeps)
{
    // Adds the sweeps in the given order, so index k of the result is sweeps[k], which the replay
    // tests rely on when they compare bytes sweep by sweep.
    ktr::RecordedSweeps out;
    for (const auto& s : sweeps) out.add(s.offset_us, s.bytes);
    return out;
}

// Spans from a read recording point into its storage; an owned vector lets EXPECT_EQ compare
// contents with the expected Bytes and print them on failure.
Bytes copied(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A sweep as the reader takes it: `count` samples and the closing 0.
Bytes sweep_bytes(int count, std::uint8_t first)
{
    Bytes b;
    // Samples run from 1 to 250 and are never 0, so the pushed 0 is the sweep's only zero, as in a
    // live stream. For first = 1, the samples begin 2, 9, 16.
    for (int i = 0; i < count; ++i) b.push_back(static_cast<std::uint8_t>(1 + (first + i * 7) % 250));
    b.push_back(0);
    return b;
}

// The sweeps are 10, 5, 13 and 7 bytes long with their 0, at 0, 100 ms, 250 ms and 1 s. Unequal
// lengths and gaps let the damage table and the replay pace tests tell the records apart.
std::vector<RecordedSweep> four_sweeps()
{
    return {{0, sweep_bytes(9, 1)}, {100'000, sweep_bytes(4, 50)}, {250'000, sweep_bytes(12, 3)},
            {1'000'000, sweep_bytes(6, 99)}};
}

// The default header is a sweep length of 499 and a start time in microseconds. The records follow
// the header back to back, so record_start can find each one by adding sizes.
Bytes file_of(const std::vector<RecordedSweep>& sweeps, ktr::RecordingHeader header = {499, 1'700'000'000'000'000})
{
    Bytes file = ktr::recording_header_bytes(header);
    for (const auto& s : sweeps) {
        const Bytes r = ktr::sweep_record_bytes(s.offset_us, s.bytes.data(), s.bytes.size());
        file.insert(file.end(), r.begin(), r.end());
    }
    return file;
}

// A file of version 2 with settings records: `settings` (from sweep, the
// record's bytes) go before the sweep they hold from.
Bytes file_with_settings(const std::vector<RecordedSweep>& sweeps,
                         const std::vector<std::pair<std::size_t, Bytes>>& settings)
{
    // The settings records take the offset of the sweep they precede. record_start does not count
    // them, so it holds only for files from file_of.
    Bytes file = ktr::recording_header_bytes({499, 1'700'000'000'000'000});
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        for (const auto& [from, bytes] : settings)
            if (from == k) {
                // With several entries for the same k, they are written in the order given; the
                // crowded case below puts them all before sweep 1.
                const Bytes r = ktr::settings_record_bytes(sweeps[k].offset_us, bytes.data(), bytes.size());
                file.insert(file.end(), r.begin(), r.end());
            }
        const Bytes r = ktr::sweep_record_bytes(sweeps[k].offset_us, sweeps[k].bytes.data(), sweeps[k].bytes.size());
        file.insert(file.end(), r.begin(), r.end());
    }
    return file;
}

// Where record k starts in file_of(sweeps).
std::size_t record_start(const std::vector<RecordedSweep>& sweeps, std::size_t k)
{
    // Each record is record_overhead bytes plus its sweep. Example: record 1 of four_sweeps starts
    // at recording_header_size + record_overhead + 10, the 10 being sweep 0's nine samples and its
    // 0.
    std::size_t at = ktr::recording_header_size;
    for (std::size_t i = 0; i < k; ++i) at += ktr::record_overhead + sweeps[i].bytes.size();
    return at;
}

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the unique name into this buffer in place, so it must be a writable array
        // rather than a string literal; path_ copies the result.
        char name[] = "/tmp/ktr58-recording-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    // Removes the folder and everything the test wrote into it, including the pipe and any
    // recordings.
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // file("") gives the folder itself with a trailing slash, which the replay test uses as a path
    // that is a directory.
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

Bytes bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as it is on disk at this moment; the recorder tests compare this with
    // file_of output while recording is still running.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SweepRecording, Crc32IsTheCommonOne)
{
    const char* check = "123456789";
    // 0xCBF43926 is the well-known check value of the standard CRC-32 for the nine ASCII digits,
    // so the recording's checksum is that CRC; no bytes give 0.
    EXPECT_EQ(ktr::crc32(reinterpret_cast<const std::uint8_t*>(check), 9), 0xCBF43926u);
    EXPECT_EQ(ktr::crc32(nullptr, 0), 0u);
}

TEST(SweepRecording, HeaderAndRecordsAreLaidOutAsDocumented)
{
    // A negative sweep length and a start time with a distinct value in every byte show the byte
    // order of each field.
    const Bytes header = ktr::recording_header_bytes({-3, 0x0102030405060708});
    ASSERT_EQ(header.size(), ktr::recording_header_size);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "KTR58REC");
    EXPECT_EQ(header[8], 2);
    EXPECT_EQ(header[9], 0);
    // Bytes 10 to 13 hold the sweep length as a little-endian 32-bit value: -3 in two's complement
    // is FD FF FF FF.
    EXPECT_EQ((Bytes{header.begin() + 10, header.begin() + 14}), (Bytes{0xFD, 0xFF, 0xFF, 0xFF}));
    // The start time fills bytes 14 to 21 little-endian, lowest byte first: 0x08 at 14, 0x01 at
    // 21.
    EXPECT_EQ(header[14], 0x08);
    EXPECT_EQ(header[21], 0x01);
    // The header's checksum covers its first 22 bytes and sits in bytes 22 to 25, little-endian.
    EXPECT_EQ(ktr::crc32(header.data(), 22),
              static_cast<std::uint32_t>(header[22] | header[23] << 8 | header[24] << 16 | header[25] << 24));

    const Bytes sweep{5, 6, 0};
    // A record is a 4-byte marker, an 8-byte offset at 4 to 11, a 4-byte byte count at 12 to 15,
    // the bytes from 16 and then a 4-byte checksum. With 3 bytes that is 23, so record_overhead is
    // 20.
    const Bytes record = ktr::sweep_record_bytes(0x1234, sweep.data(), sweep.size());
    ASSERT_EQ(record.size(), ktr::record_overhead + 3);
    EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "SWEP");
    EXPECT_EQ(record[4], 0x34);
    EXPECT_EQ(record[5], 0x12);
    EXPECT_EQ(record[12], 3);
    EXPECT_EQ((Bytes{record.begin() + 16, record.begin() + 19}), sweep);

    // Settings records share the sweep record's layout and differ only in their marker.
    const Bytes settings = ktr::settings_record_bytes(0x56, sweep.data(), sweep.size());
    EXPECT_EQ(std::string(settings.begin(), settings.begin() + 4), "SETS");
    ASSERT_EQ(settings.size(), ktr::record_overhead + 3);
    EXPECT_EQ(settings[4], 0x56);
    EXPECT_EQ(settings[12], 3);
    EXPECT_EQ((Bytes{settings.begin() + 16, settings.begin() + 19}), sweep);
    // The record's checksum covers everything before it, marker, offset and count included, which
    // is why the damage table finds a changed capture time by its checksum.
    EXPECT_EQ(ktr::crc32(settings.data(), settings.size() - 4),
              static_cast<std::uint32_t>(settings[19] | settings[20] << 8 | settings[21] << 16 | settings[22] << 24));
}

TEST(SweepRecording, RoundTripKeepsEveryField)
{
    const auto sweeps = four_sweeps();
    std::string error;
    // The start time is signed: -42 must come back unchanged, just as the header layout test
    // writes a negative sweep length.
    const auto read = ktr::parse_recording(file_of(sweeps, {1234, -42}), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header.sweep_len, 1234);
    EXPECT_EQ(read->header.start_time_us, -42);
    EXPECT_TRUE(read->damage.empty()) << read->damage;
    ASSERT_EQ(read->sweeps.size(), sweeps.size());
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        EXPECT_EQ(read->sweeps.offset_us(k), sweeps[k].offset_us) << k;
        EXPECT_EQ(copied(read->sweeps.bytes(k)), sweeps[k].bytes) << k;
    }
    // The longest sweep, cut at the rows' end without its 0, is a record too.
    const std::vector<RecordedSweep> longest{{7, Bytes(ktr::longest_recorded_sweep, 200)}};
    const auto long_read = ktr::parse_recording(file_of(longest), error);
    ASSERT_TRUE(long_read) << error;
    ASSERT_EQ(long_read->sweeps.size(), 1u);
    EXPECT_EQ(copied(long_read->sweeps.bytes(0)), longest[0].bytes);
    // A recording stopped before its first sweep is whole and empty.
    const auto empty = ktr::parse_recording(file_of({}), error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->sweeps.empty());
    EXPECT_TRUE(empty->damage.empty());
}

TEST(SweepRecording, ADamagedFileKeepsTheWholeRecordsBeforeTheDamage)
{
    const auto sweeps = four_sweeps();
    const Bytes whole = file_of(sweeps);
    const std::size_t r1 = record_start(sweeps, 1), r2 = record_start(sweeps, 2), r3 = record_start(sweeps, 3);
    // Each helper copies the whole file, so every case damages a fresh, otherwise intact file.
    auto cut_at = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + static_cast<long>(size)); };
    auto flipped = [&](std::size_t at) {
        Bytes b = whole;
        // XOR with 0x10 changes one bit, so the byte always differs from the original, whatever
        // its value.
        b[at] ^= 0x10;
        return b;
    };
    auto with_count = [&](std::size_t record, std::uint32_t count) {
        Bytes b = whole;
        // Writes the count little-endian into bytes 12 to 15 of the record starting at `record`,
        // leaving its checksum as it was.
        for (int i = 0; i < 4; ++i) b[record + 12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        return b;
    };
    // Three bytes that cannot begin either marker are reported as "no record starts". The two
    // bytes "SW", which could be the start of a marker, are treated as a record cut off.
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {1, 2, 3});
    Bytes marker_only = whole;
    marker_only.insert(marker_only.end(), {'S', 'W'});

    // kept is how many leading sweeps survive, and damage_at is the file offset of the first
    // record that is not whole. In "the checksum itself changed", flipping r3 - 1 hits the last
    // byte of record 2's checksum, so record 2 is lost and 2 sweeps are kept.
    const struct {
        const char* what;
        Bytes file;
        std::size_t kept;
        std::size_t damage_at;
        const char* damage;
    } cases[] = {
        {"cut in the last sweep's bytes", cut_at(r3 + 18), 3, r3, "cut off"},
        {"cut in the last record's checksum", cut_at(whole.size() - 1), 3, r3, "cut off"},
        {"cut in the last record's marker", cut_at(r3 + 2), 3, r3, "cut off"},
        {"cut in the last record's count", cut_at(r3 + 14), 3, r3, "cut off"},
        {"cut in the second sweep", cut_at(r1 + 17), 1, r1, "cut off"},
        {"cut right after the header", cut_at(ktr::recording_header_size + 5), 0, ktr::recording_header_size,
         "cut off"},
        {"a sample changed in the third sweep", flipped(r2 + 16 + 4), 2, r2, "checksum"},
        {"the capture time changed in the second record", flipped(r1 + 5), 1, r1, "checksum"},
        {"the checksum itself changed", flipped(r3 - 1), 2, r2, "checksum"},
        {"the marker of the third record changed", flipped(r2 + 1), 2, r2, "no record starts"},
        {"a byte count of 0", with_count(r1, 0), 1, r1, "impossible byte count (0)"},
        {"a byte count beyond the longest sweep", with_count(r2, 20001), 2, r2, "impossible byte count (20001)"},
        {"a byte count beyond the file's end", with_count(r3, 5000), 3, r3, "cut off"},
        {"bytes after the last record", trailing, 4, whole.size(), "no record starts"},
        {"half a marker after the last record", marker_only, 4, whole.size(), "cut off"},
    };
    TempFolder folder;
    const std::string path = folder.file("x.ktrec");
    // Each case is checked twice: parse_recording on the bytes in memory, then read_recording on
    // the same bytes written to a file. Both must keep the same sweeps and report the same damage.
    for (const auto& c : cases) {
        std::string error;
        const auto read = ktr::parse_recording(c.file, error);
        ASSERT_TRUE(read) << c.what << ": " << error;
        EXPECT_EQ(read->sweeps.size(), c.kept) << c.what;
        EXPECT_EQ(read->damage_at, c.damage_at) << c.what;
        EXPECT_TRUE(contains(read->damage, c.damage)) << c.what << ": " << read->damage;
        for (std::size_t k = 0; k < read->sweeps.size(); ++k)
            EXPECT_EQ(copied(read->sweeps.bytes(k)), sweeps[k].bytes) << c.what;
        // The text names the file, the byte offset of the damage and how many whole sweeps remain,
        // e.g. "x.ktrec is damaged at byte 26 … 0 whole sweep".
        const std::string told = ktr::recording_damage_text("x.ktrec", *read);
        EXPECT_TRUE(contains(told, "x.ktrec is damaged at byte " + std::to_string(c.damage_at))) << told;
        EXPECT_TRUE(contains(told, std::to_string(c.kept) + " whole sweep")) << told;

        // The file read a piece at a time keeps the same sweeps and names
        // the same damage.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        const auto from_file = ktr::read_recording(path, error);
        // parse_recording accepts a file with zero whole sweeps and only reports the damage, but
        // read_recording refuses it, giving the offset of the damage in its error.
        if (c.kept == 0) {
            EXPECT_FALSE(from_file) << c.what;
            EXPECT_TRUE(contains(error, "it holds no whole sweep (at byte " + std::to_string(c.damage_at))) << error;
            continue;
        }
        ASSERT_TRUE(from_file) << c.what << ": " << error;
        EXPECT_EQ(from_file->sweeps.size(), c.kept) << c.what;
        EXPECT_EQ(from_file->damage_at, c.damage_at) << c.what;
        EXPECT_EQ(from_file->damage, read->damage) << c.what;
        for (std::size_t k = 0; k < c.kept; ++k) {
            EXPECT_EQ(copied(from_file->sweeps.bytes(k)), sweeps[k].bytes) << c.what;
            EXPECT_EQ(from_file->sweeps.offset_us(k), sweeps[k].offset_us) << c.what;
        }
    }
}

TEST(SweepRecording, SettingsRecordsAreKeptWithTheSweepTheyHoldFrom)
{
    const auto sweeps = four_sweeps();
    const Bytes first{1, 2, 3}, second(200, 7);
    std::string error;
    // One settings record before sweep 0 and one of 200 bytes before sweep 2; each is stored with
    // the index of the sweep it precedes and that sweep's offset.
    const auto read = ktr::parse_recording(file_with_settings(sweeps, {{0, first}, {2, second}}), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header.version, 2);
    EXPECT_TRUE(read->damage.empty()) << read->damage;
    ASSERT_EQ(read->sweeps.size(), 4u);
    ASSERT_EQ(read->settings.size(), 2u);
    EXPECT_EQ(read->settings[0].from_sweep, 0u);
    EXPECT_EQ(read->settings[0].bytes, first);
    EXPECT_EQ(read->settings[1].from_sweep, 2u);
    EXPECT_EQ(read->settings[1].offset_us, 250'000u);
    EXPECT_EQ(read->settings[1].bytes, second);

    // A recording of version 1 still reads, without settings; a settings
    // record in one is damage, as anything else that is no sweep.
    ktr::RecordingHeader old{499, 1'700'000'000'000'000};
    old.version = 1;
    const auto old_read = ktr::parse_recording(file_of(sweeps, old), error);
    ASSERT_TRUE(old_read) << error;
    EXPECT_EQ(old_read->header.version, 1);
    EXPECT_EQ(old_read->sweeps.size(), 4u);
    EXPECT_TRUE(old_read->settings.empty());
    // The version byte is set to 1 and the header checksum recomputed over the first 22 bytes, so
    // the header itself passes. The damage then lies only at the settings record before sweep 1,
    // leaving 1 sweep.
    Bytes old_with_settings = file_with_settings(sweeps, {{1, first}});
    old_with_settings[8] = 1;
    const Bytes header = Bytes(old_with_settings.begin(), old_with_settings.begin() + 22);
    const std::uint32_t crc = ktr::crc32(header.data(), header.size());
    for (int i = 0; i < 4; ++i) old_with_settings[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    const auto damaged = ktr::parse_recording(old_with_settings, error);
    ASSERT_TRUE(damaged) << error;
    EXPECT_EQ(damaged->sweeps.size(), 1u);
    EXPECT_EQ(damaged->damage, "no record starts there");

    // More settings records than any recording holds are damage from the
    // one too many.
    std::vector<std::pair<std::size_t, Bytes>> many(ktr::most_settings_records + 1, {1, first});
    const auto crowded = ktr::parse_recording(file_with_settings(sweeps, many), error);
    ASSERT_TRUE(crowded) << error;
    EXPECT_EQ(crowded->sweeps.size(), 1u);
    EXPECT_EQ(crowded->settings.size(), ktr::most_settings_records);
    EXPECT_NE(crowded->damage.find("more settings records"), std::string::npos) << crowded->damage;

    // A settings record longer than any is damage too.
    const auto too_long = ktr::parse_recording(file_with_settings(sweeps, {{1, Bytes(ktr::longest_settings_record + 1, 1)}}), error);
    ASSERT_TRUE(too_long) << error;
    EXPECT_EQ(too_long->sweeps.size(), 1u);
    EXPECT_NE(too_long->damage.find("impossible byte count"), std::string::npos) << too_long->damage;
}

TEST(SweepRecording, AScanHandsOverEveryRecordInOrderAndStopsWhenAsked)
{
    TempFolder folder;
    const auto sweeps = four_sweeps();
    const Bytes settings{9, 9};
    {
        const Bytes file = file_with_settings(sweeps, {{0, settings}, {3, settings}});
        std::ofstream(folder.file("scan.ktrec"), std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                                        static_cast<std::streamsize>(file.size()));
    }
    // The visitor logs "S" and the size for each settings record, and each sweep's offset in
    // milliseconds. sweep() returns false to stop the scan: with stop_after = 2, the second sweep
    // makes it 0, so the scan ends there.
    struct Log : ktr::RecordingVisitor {
        std::string seen;
        std::size_t stop_after = 100;
        void settings(std::uint64_t, std::span<const std::uint8_t> b) override { seen += "S" + std::to_string(b.size()); }
        bool sweep(std::uint64_t offset_us, std::span<const std::uint8_t>) override
        {
            seen += " " + std::to_string(offset_us / 1000);
            return --stop_after > 0;
        }
    } all, two;
    two.stop_after = 2;
    std::string error;
    const auto whole = ktr::scan_recording(folder.file("scan.ktrec"), all, error);
    ASSERT_TRUE(whole) << error;
    // Settings are handed over just before the sweep they precede, and all records come in file
    // order. The second settings record, before the sweep at 1000 ms, is not reached in the
    // stopped scan.
    EXPECT_EQ(all.seen, "S2 0 100 250S2 1000");
    EXPECT_EQ(whole->sweeps, 4u);
    EXPECT_TRUE(whole->damage.empty());
    const auto part = ktr::scan_recording(folder.file("scan.ktrec"), two, error);
    ASSERT_TRUE(part) << error;
    EXPECT_EQ(two.seen, "S2 0 100");
    // The result counts the sweeps handed over before the stop, not the sweeps the file holds.
    EXPECT_EQ(part->sweeps, 2u);
}

TEST(SweepRecording, AFileThatIsNoRecordingIsRefusedWithAReason)
{
    const Bytes whole = file_of(four_sweeps());
    // The version byte is changed without recomputing the header checksum, yet the expected reason
    // names the version, not a damaged header.
    Bytes other_version = whole;
    other_version[8] = 3;
    Bytes bad_header = whole;
    // Byte 12 lies inside the sweep length field, covered by the header checksum.
    bad_header[12] ^= 1;
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {{}, "empty"},
        {{'K', 'T', 'R'}, "header is cut off"},
        {Bytes(whole.begin(), whole.begin() + 20), "header is cut off"},
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "not a sweep recording"},
        {other_version, "version 3"},
        {bad_header, "header is damaged"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ktr::parse_recording(c.file, error)) << c.reason;
        EXPECT_TRUE(contains(error, c.reason)) << error;
    }
}

TEST(SweepRecording, ReadingForAReplayNamesTheFileAndWantsAWholeSweep)
{
    TempFolder folder;
    std::string error;
    // The error names the recording's path, so a user can tell which of several files failed.
    EXPECT_FALSE(ktr::read_recording(folder.file("none.ktrec"), error));
    EXPECT_TRUE(contains(error, "cannot open the recording " + folder.file("none.ktrec"))) << error;

    const Bytes header_only = file_of({});
    std::ofstream(folder.file("empty.ktrec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(header_only.data()), static_cast<long>(header_only.size()));
    EXPECT_FALSE(ktr::read_recording(folder.file("empty.ktrec"), error));
    // A header-only file is a whole recording but gives a replay nothing, so reading for a replay
    // refuses it.
    EXPECT_TRUE(contains(error, "holds no whole sweep")) << error;

    const Bytes whole = file_of(four_sweeps());
    std::ofstream(folder.file("four.ktrec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<long>(whole.size()));
    const auto read = ktr::read_recording(folder.file("four.ktrec"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->sweeps.size(), 4u);

    // What is no file is refused at once: a pipe without a writer would
    // wait for ever, a device like /dev/zero never ends.
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    // folder.file("") is the folder itself, so a directory is refused with the same reason.
    for (const std::string& not_a_file : {folder.file("pipe"), std::string("/dev/zero"), folder.file("")}) {
        error.clear();
        EXPECT_FALSE(ktr::read_recording(not_a_file, error)) << not_a_file;
        EXPECT_TRUE(contains(error, "it is not a file")) << error;
    }
}

TEST(SweepRecorder, WritesTheHeaderAndOneRecordPerSweepAtTheirTimes)
{
    TempFolder folder;
    const std::string path = folder.file("r.ktrec");
    ktr::SweepRecorder recorder;
    std::string error;
    const SimClock::time_point t0{1000s};
    // The wall time goes into the header's start time in microseconds, while each record's offset
    // is its time on the SimClock minus t0.
    const std::chrono::system_clock::time_point wall{std::chrono::microseconds(1'700'000'000'123'456)};
    ASSERT_TRUE(recorder.start(path, 499, t0, wall, error)) << error;
    EXPECT_TRUE(recorder.recording());
    const auto sweeps = four_sweeps();
    for (const auto& s : sweeps)
        ASSERT_TRUE(recorder.append(s.bytes, t0 + std::chrono::microseconds(s.offset_us), error)) << error;
    EXPECT_EQ(recorder.sweeps(), 4u);
    // Each record is on disk as soon as it is appended: no buffer to lose.
    EXPECT_EQ(bytes_of(path), file_of(sweeps, {499, 1'700'000'000'123'456}));
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.path(), path);
    // After stop() the path and the sweep count still describe the finished recording, until the
    // next start.
    EXPECT_EQ(recorder.sweeps(), 4u) << "the count of the recording stopped";

    // A new recording empties the file it is given.
    ASSERT_TRUE(recorder.start(path, 7, t0, wall, error)) << error;
    // Starting again on the same path truncates it to just the new header and sets the count back
    // to 0.
    EXPECT_EQ(bytes_of(path).size(), ktr::recording_header_size);
    EXPECT_EQ(recorder.sweeps(), 0u);
}

TEST(SweepRecorder, APathItCannotWriteRecordsNothingAndSaysWhy)
{
    TempFolder folder;
    ktr::SweepRecorder recorder;
    std::string error;
    const std::string path = folder.file("no/such/folder/r.ktrec");
    EXPECT_FALSE(recorder.start(path, 499, SimClock::now(), std::chrono::system_clock::now(), error));
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(contains(error, "Cannot record into " + path)) << error;
    // The error includes the system's reason text, here the one for a missing folder.
    EXPECT_TRUE(contains(error, "No such file or directory")) << error;
    EXPECT_FALSE(recorder.append(sweep_bytes(3, 1), SimClock::now(), error));
    // A failed start leaves no path, so the recorder does not describe a recording that never
    // began.
    EXPECT_TRUE(recorder.path().empty()) << "nothing of the failed start is kept";
}

TEST(SweepRecorder, AFullDiskStopsTheRecordingAndKeepsTheWholeSweepsWritten)
{
    TempFolder folder;
    const std::string path = folder.file("full.ktrec");
    const auto sweeps = four_sweeps();
    ktr::SweepRecorder recorder;
    std::string error;
    const SimClock::time_point t0{5s};
    ASSERT_TRUE(recorder.start(path, 499, t0, std::chrono::system_clock::now(), error)) << error;
    std::string problem;
    int failed_at = -1;
    {
        // Room for the header, two records and a piece of the third.
        const FileSizeLimit limit(record_start(sweeps, 2) + 10);
        // The loop stops at the first failed append; failed_at records which sweep it was.
        for (std::size_t k = 0; k < sweeps.size() && failed_at < 0; ++k)
            if (!recorder.append(sweeps[k].bytes, t0 + std::chrono::microseconds(sweeps[k].offset_us), problem))
                failed_at = static_cast<int>(k);
    }
    EXPECT_EQ(failed_at, 2);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.sweeps(), 2u);
    EXPECT_TRUE(contains(problem, "Recording into " + path + " stopped")) << problem;
    EXPECT_TRUE(contains(problem, "The 2 sweeps recorded before are kept")) << problem;
    // After a failure the recorder stays stopped: later appends are refused until a new start.
    EXPECT_FALSE(recorder.append(sweeps[3].bytes, t0, error)) << "stopped for good";

    const auto read = ktr::parse_recording(bytes_of(path), error);
    ASSERT_TRUE(read) << error;
    // No damage means the partly written third record did not stay in the file, which ends at the
    // last whole record.
    EXPECT_TRUE(read->damage.empty()) << "the piece of the third record was cut off again: " << read->damage;
    ASSERT_EQ(read->sweeps.size(), 2u);
    EXPECT_EQ(copied(read->sweeps.bytes(1)), sweeps[1].bytes);
}

TEST(SweepRecorder, AFolderRemovedWhileRecordingStopsItAndSaysSo)
{
    TempFolder folder;
    const std::string inner = folder.file("session");
    std::filesystem::create_directory(inner);
    const std::string path = inner + "/gone.ktrec";
    const auto sweeps = four_sweeps();
    ktr::SweepRecorder recorder;
    std::string error;
    const SimClock::time_point t0{5s};
    ASSERT_TRUE(recorder.start(path, 499, t0, std::chrono::system_clock::now(), error)) << error;
    ASSERT_TRUE(recorder.append(sweeps[0].bytes, t0, error)) << error;
    // The file is removed along with its folder while still open for recording, so the next append
    // has to notice this itself.
    std::filesystem::remove_all(inner);
    std::string problem;
    EXPECT_FALSE(recorder.append(sweeps[1].bytes, t0 + 50ms, problem));
    // The whole message is compared exactly, so any change to its wording has to be made here too.
    EXPECT_EQ(problem, "Recording into " + path + " stopped: the file or its folder was removed.");
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.sweeps(), 1u);
}

TEST(SweepRecorder, TheCapturedSweepIsTheLiveRowUpToN)
{
    auto s = ktr::testing::lpt1_state();
    // Cells past n (here the 99 at index 3) are not part of the sweep. A 0 inside the first n is
    // kept as a sample.
    s->sweep_raw[0] = ktr::Cell::int16(17);
    s->sweep_raw[1] = ktr::Cell::int16(255);
    s->sweep_raw[2] = ktr::Cell::int16(0);
    s->sweep_raw[3] = ktr::Cell::int16(99);
    s->n = 3;
    EXPECT_EQ(ktr::captured_sweep_bytes(*s), (Bytes{17, 255, 0}));
}

// Every byte the replay hands over, taken as soon as it is ready.
Bytes drain(ktr::ReplaySource& source)
{
    Bytes out;
    // The first ready_byte sets the replay's starting time to zero; the loop then takes each byte
    // at the earliest time next_ready_time gives, until it gives none.
    source.ready_byte(SimClock::time_point{});
    while (const auto when = source.next_ready_time()) {
        const auto b = source.ready_byte(*when);
        // The break keeps the loop from running for ever if a byte is not ready at the time that
        // was announced for it.
        if (!b) break;
        out.push_back(*b);
        source.consume();
    }
    return out;
}

TEST(ReplaySource, FramesEachSweepAsTheReaderFindsItInALiveStream)
{
    std::vector<RecordedSweep> sweeps{{0, {7, 8, 0}}, {10, {0}}, {20, {3, 0}}};
    ktr::ReplaySource source(kept(sweeps));
    EXPECT_EQ(source.sweep_count(), 3u);
    // A 0, a lead sample the reader skips (1 for a sweep of only its 0), the bytes.
    EXPECT_EQ(drain(source), (Bytes{0, 7, 7, 8, 0, 0, 1, 0, 0, 3, 3, 0}));
    EXPECT_TRUE(source.finished());
    EXPECT_EQ(source.sweeps_delivered(), 3u);
    // Even an hour later, no byte follows the last sweep.
    EXPECT_FALSE(source.ready_byte(SimClock::time_point{} + 1h)) << "silent after the last sweep";
}

TEST(ReplaySource, TheReaderTakesExactlyTheRecordedSweepsAndDecisions)
{
    // Sweeps as a live run may have taken them: the first at another length
    // than expected, one of only its 0, one cut at the rows' end.
    std::vector<RecordedSweep> sweeps{{0, sweep_bytes(498, 1)}, {1, sweep_bytes(498, 2)}, {2, {0}},
                                      {3, Bytes(ktr::longest_recorded_sweep, 9)}, {4, sweep_bytes(490, 3)}};
    // What the reader decided live from sweeps of these lengths (499, 499, 1,
    // 20000, 491), expecting 0 at first: the first refused, the second
    // agreeing with it and taken as the new length, the lone 0 and the cut
    // sweep refused, and the last within 9 of 499.
    using R = ktr::CaptureResult;
    // Order matters: each decision depends on the lengths the reader saw before, so the sweeps
    // must be replayed in exactly this sequence.
    const std::vector<R> decided{R::refused, R::length_changed, R::refused, R::refused, R::accepted};

    ktr::SimulatedAdapter adapter(std::make_unique<ktr::ReplaySource>(kept(sweeps)), 888);
    auto s = ktr::testing::lpt1_state();
    // A sweep length of 0 means the reader has no expected length yet, which is why the first
    // 499-byte sweep is refused and the second sets the length.
    s->sweep_len = ktr::Variant::int16(0);
    ktr::CaptureLimits limits;
    // A short wait keeps the final capture, after the replay runs out, from holding up the test
    // before it reports adapter_silent.
    limits.waiting.timeout = 50ms;
    ktr::SweepReader reader(limits);
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        EXPECT_EQ(reader.capture(adapter, *s), decided[k]) << k;
        // The captured bytes equal the recorded sweep even for refused sweeps, so the reader's
        // state holds each sweep whatever it decides.
        EXPECT_EQ(ktr::captured_sweep_bytes(*s), sweeps[k].bytes) << k;
    }
    EXPECT_EQ(reader.capture(adapter, *s), ktr::CaptureResult::adapter_silent) << "then it falls silent";
}

TEST(ReplaySource, EachSweepIsReadyInFullAtItsRecordedOffsetFromTheFirst)
{
    // Offsets from the recording's start; the replay counts from the first sweep.
    std::vector<RecordedSweep> sweeps{
        {40'000, sweep_bytes(9, 1)}, {140'000, sweep_bytes(4, 2)}, {290'000, sweep_bytes(30, 3)},
        {1'040'000, sweep_bytes(6, 4)}};
    ktr::ReplaySource source(kept(sweeps));
    const SimClock::time_point t0{100s};
    ASSERT_TRUE(source.ready_byte(t0)) << "the first sweep is ready at once";
    SimClock::time_point previous_due = t0;
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        // The due time is relative to the first sweep: for sweep 2 it is t0 + 250 ms (290'000 −
        // 40'000 µs).
        const auto due = t0 + std::chrono::microseconds(sweeps[k].offset_us - sweeps[0].offset_us);
        // The two extra bytes are the leading 0 and the lead sample added by the framing.
        const std::size_t framed = sweeps[k].bytes.size() + 2;
        for (std::size_t j = 0; j < framed; ++j) {
            const auto when = source.next_ready_time();
            ASSERT_TRUE(when) << k << " " << j;
            EXPECT_LE(*when, due) << k << " " << j;
            if (k > 0) {
                EXPECT_GT(*when, previous_due) << "no byte before the sweep before is complete";
                // A byte is not ready even 1 ns before its announced time, so next_ready_time
                // gives the earliest time and not just some time at which the byte is ready.
                EXPECT_FALSE(source.ready_byte(*when - 1ns)) << k << " " << j;
            }
            ASSERT_TRUE(source.ready_byte(*when)) << k << " " << j;
            if (j + 1 == framed) {
                EXPECT_EQ(*when, due) << "sweep " << k << " complete at its offset";
            }
            source.consume();
        }
        previous_due = due;
    }
    EXPECT_TRUE(source.finished());
    EXPECT_FALSE(source.next_ready_time());
}

TEST(ReplaySource, LongGapsAreShortenedSoTheAdapterNeverSeemsSilent)
{
    // A live run paused for a minute; then a sweep of only its 0 after 5 s.
    std::vector<RecordedSweep> sweeps{{0, sweep_bytes(500, 1)}, {60'000'000, sweep_bytes(500, 2)}, {65'000'000, {0}}};
    ktr::ReplaySource source(kept(sweeps));
    const SimClock::time_point t0{};
    source.ready_byte(t0);
    SimClock::duration longest_wait{};
    SimClock::time_point last = t0;
    std::vector<SimClock::time_point> complete;
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        for (std::size_t j = 0; j < sweeps[k].bytes.size() + 2; ++j) {
            const auto when = *source.next_ready_time();
            longest_wait = std::max(longest_wait, when - last);
            last = when;
            ASSERT_TRUE(source.ready_byte(when));
            source.consume();
        }
        complete.push_back(last);
    }
    // The 60 s pause is replaced by exactly longest_replay_gap between the completion of the two
    // sweeps.
    EXPECT_EQ(complete[1] - complete[0], ktr::longest_replay_gap);
    // The 5 s gap is cut too: each of the 3 framed bytes waits at most longest_replay_byte_wait,
    // so the sweep completes 3 of those waits after the one before.
    EXPECT_EQ(complete[2] - complete[1], 3 * ktr::longest_replay_byte_wait) << "three bytes framed";
    // No single byte waits longer than longest_replay_byte_wait, even within a shortened gap, so
    // the reader's timeout never sees the adapter as silent.
    EXPECT_LE(longest_wait, ktr::longest_replay_byte_wait);
}

TEST(ReplaySource, GapsBeyondAnyClockAreShortenedLikeTheOthers)
{
    // A record's capture time is any 64-bit number its checksum covers:
    // gaps past what a clock counts in nanoseconds, or in microseconds.
    const std::uint64_t last = ~std::uint64_t{0};
    const struct {
        std::uint64_t earlier, later;
    } cases[] = {{0, std::uint64_t{1} << 62}, {5'000'000, last}, {0, last}, {0, (std::uint64_t{1} << 63) + 1}};
    for (const auto& c : cases) {
        ktr::ReplaySource source(kept({{c.earlier, sweep_bytes(500, 1)}, {c.later, sweep_bytes(500, 2)}}));
        const SimClock::time_point t0{};
        source.ready_byte(t0);
        SimClock::time_point ready = t0;
        while (const auto when = source.next_ready_time()) {
            // Overflowing gap arithmetic could give times that go back; the check fails the case
            // and leaves the loop instead of asserting on every later byte.
            if (*when < ready) {
                ADD_FAILURE() << c.later << ": a byte is ready before the one before it";
                break;
            }
            ready = *when;
            ASSERT_TRUE(source.ready_byte(*when));
            source.consume();
        }
        // The first sweep is complete at t0, so the second completing at longest_replay_gap shows
        // that even these gaps are cut to the same length.
        EXPECT_EQ(ready - t0, ktr::longest_replay_gap) << c.later;
    }
}

TEST(ReplaySource, AReaderThatComesLateMovesTheRestAlong)
{
    std::vector<RecordedSweep> sweeps{{0, {5, 0}}, {100'000, {6, 0}}, {300'000, {7, 0}}};
    ktr::ReplaySource source(kept(sweeps));
    const SimClock::time_point t0{};
    // The adapter test at start-up asks for the first byte; RUN comes a minute later.
    ASSERT_TRUE(source.ready_byte(t0));
    source.consume();
    const SimClock::time_point run = t0 + 60s;
    ASSERT_TRUE(source.ready_byte(run));
    source.consume();
    while (source.sweeps_delivered() < 1) {
        ASSERT_TRUE(source.ready_byte(*source.next_ready_time()));
        source.consume();
    }
    // The second sweep is complete 100 ms after RUN, not at once.
    while (source.sweeps_delivered() < 2) {
        const auto when = *source.next_ready_time();
        EXPECT_GT(when, run);
        ASSERT_TRUE(source.ready_byte(when));
        source.consume();
        if (source.sweeps_delivered() == 2) {
            // The late read at run becomes the new base: the second sweep completes its recorded
            // 100 ms after run, not at once to catch up.
            EXPECT_EQ(when, run + 100ms);
        }
    }
    // A reader a little late (a redraw) moves nothing.
    const auto first_of_third = *source.next_ready_time();
    // Reading a byte 20 ms after it was ready does not move the schedule: the third sweep still
    // completes at run + 300 ms.
    ASSERT_TRUE(source.ready_byte(first_of_third + 20ms));
    source.consume();
    while (!source.finished()) {
        const auto when = *source.next_ready_time();
        ASSERT_TRUE(source.ready_byte(when));
        source.consume();
        if (source.finished()) {
            EXPECT_EQ(when, run + 300ms);
        }
    }
}

TEST(SweepRecording, ReplayOnTheCommandLine)
{
    const auto replay = ktr::parse_command_line({"--replay=sweeps.ktrec"});
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    EXPECT_EQ(replay.options.access, ktr::PortAccess::simulated);
    EXPECT_EQ(replay.options.simulation.replay_path, "sweeps.ktrec");
    // The replay path may come as the next argument. 278H is a port base in hexadecimal, 0x278 =
    // 632.
    const auto apart = ktr::parse_command_line({"--replay", "a.ktrec", "--sim-port=278H"});
    ASSERT_TRUE(apart.error.empty()) << apart.error;
    EXPECT_EQ(apart.options.simulation.replay_path, "a.ktrec");
    EXPECT_EQ(apart.options.simulation.base, 632);
    EXPECT_TRUE(ktr::parse_command_line({"--simulate"}).options.simulation.replay_path.empty());
    // Refused: an empty or missing path, and --replay together with another stream source, direct
    // port access or a parallel port device.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--replay="}, {"--replay"}, {"--replay=a.ktrec", "--simulate=stream:b.txt"},
             {"--replay=a.ktrec", "--direct-io"}, {"--replay=a.ktrec", "--parport=/dev/parport0"}}) {
        EXPECT_FALSE(ktr::parse_command_line(bad).error.empty()) << bad.back();
    }
    EXPECT_TRUE(contains(ktr::command_line_help(), "--replay=FILE"));
}

}  // namespace
