// Recording the sweeps as the adapter delivered them, and playing a
// recording back through the simulated adapter.
//
// The recording file (".ktrec"), all numbers little-endian:
//
//   header, 26 bytes
//     0   8  magic "KTR58REC"
//     8   2  version, 2 (1 for recordings that hold no settings)
//    10   4  the sweep length (sweep_len) when the recording started, signed
//    14   8  the start time: microseconds since 1970-01-01 00:00 UTC, signed
//    22   4  CRC-32 of bytes 0 to 21
//   then one record per sweep, 20 bytes and the sweep's
//     0   4  marker "SWEP"
//     4   8  the capture time: microseconds since the recording started
//    12   4  the byte count N, 1 to 20000
//    16   N  the sweep as the reader took it: its samples and the closing 0
//            (a sweep cut at the rows' end has no closing 0)
//  16+N   4  CRC-32 of the record's bytes before it (marker to the last byte)
//   and, before the first sweep and before every sweep from which the
//   settings that give the sweeps their meaning have changed, a settings
//   record of the same frame:
//     0   4  marker "SETS"
//     4   8  microseconds since the recording started
//    12   4  the byte count N, 1 to 4096
//    16   N  the settings: the setup record of the trace files (its note
//            empty), as files/recording_settings reads and writes it
//  16+N   4  CRC-32 of the record's bytes before it
//
// Version 1 files hold no settings record; they still read, their sweeps
// in sample positions and values.
//
// CRC-32 is the one of zlib and PNG (reflected polynomial 0xEDB88320).
// Every record goes to the file in one write(2) on a descriptor opened with
// O_APPEND and no buffer of the program's own, so a crash loses at most the
// sweep being written. A reader takes every whole record whose marker, count
// and checksum hold, and stops at the first that does not: the sweeps
// before the damage are kept and the damage is named.
//
// Every sweep that reached the live rows is recorded, the ones that changed
// sweep_len too: played back with the recorded start length, each sweep is
// taken or refused exactly as it was live, and the trace memories end as
// they did.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/simulated_adapter.h"
#include "state/instrument_state.h"

namespace ktr {

inline constexpr std::uint16_t recording_version = 2;
// The oldest version read: a recording without settings.
inline constexpr std::uint16_t first_recording_version = 1;
inline constexpr std::size_t recording_header_size = 26;
// Marker, capture time, byte count and checksum around a sweep's bytes.
inline constexpr std::size_t record_overhead = 20;
// The most bytes a record may hold: the longest sweep the reader takes.
inline constexpr std::size_t longest_recorded_sweep = VariantRow::last_index;
// The most bytes a settings record may hold.
inline constexpr std::size_t longest_settings_record = 4096;
// The most settings records a recording may hold (the settings change by
// hand, a few hundred times on a long day): one more is damage.
inline constexpr std::size_t most_settings_records = 4096;

// The moment (microseconds since 1970 UTC) of a capture `offset_us` after a
// recording's start: both come from the file, so the sum is kept within the
// clock's range.
std::int64_t recorded_moment_us(std::int64_t start_us, std::uint64_t offset_us);

// CRC-32 of `size` bytes, continuing from `crc` (0 to start).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

struct RecordingHeader {
    std::int32_t sweep_len = 0;      // sweep_len when the recording started
    std::int64_t start_time_us = 0;  // microseconds since 1970-01-01 00:00 UTC
    std::uint16_t version = recording_version;
};

// The sweeps of a recording in order, each with its capture time (since the
// recording started) and its bytes as the reader took them. The bytes lie
// one sweep after another in blocks (the first of 4 KiB, each next one
// twice the one before, up to 1 MiB, and never shorter than the sweep that
// opens it: a sweep never straddles two), and each
// sweep takes 16 bytes more in an index that grows by pieces: what a
// recording holds costs little more than its sweeps' bytes however short
// they are, and adding a sweep never moves or copies those held.
class RecordedSweeps {
public:
    // Appends a sweep of at most longest_recorded_sweep bytes.
    void add(std::uint64_t offset_us, std::span<const std::uint8_t> bytes);
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    std::uint64_t offset_us(std::size_t k) const { return index_[k].offset_us; }
    std::span<const std::uint8_t> bytes(std::size_t k) const
    {
        const Entry& e = index_[k];
        return {blocks_[e.start >> block_bits].get() + (e.start & block_mask), e.size};
    }
    // The byte count of the longest sweep, 0 with none.
    std::size_t longest() const { return longest_; }

private:
    static constexpr unsigned block_bits = 20;
    static constexpr std::uint32_t block_mask = (std::uint32_t{1} << block_bits) - 1;
    static constexpr std::size_t first_block = std::size_t{1} << 12;
    static constexpr std::size_t largest_block = std::size_t{1} << block_bits;
    struct Entry {
        std::uint64_t offset_us;
        std::uint32_t start;  // block << block_bits | where in the block
        std::uint16_t size;
    };
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t block_size_ = 0;  // of the last block
    std::size_t used_ = 0;        // in the last block
    std::deque<Entry> index_;
    std::size_t longest_ = 0;
};

std::vector<std::uint8_t> recording_header_bytes(const RecordingHeader& header);
std::vector<std::uint8_t> sweep_record_bytes(std::uint64_t offset_us, const std::uint8_t* bytes, std::size_t count);
std::vector<std::uint8_t> settings_record_bytes(std::uint64_t offset_us, const std::uint8_t* bytes, std::size_t count);

// The sweep the reader has just put into the live rows: sweep_raw from 0 to
// n - 1.
std::vector<std::uint8_t> captured_sweep_bytes(const InstrumentState& s);

// A settings record as read: its bytes, which this layer does not look
// into, and the sweep from which they hold (the count of sweeps before it).
struct RecordedSettings {
    std::size_t from_sweep = 0;
    std::uint64_t offset_us = 0;
    std::vector<std::uint8_t> bytes;
};

// A recording as read: the whole, valid records in order, and what stopped
// the reading when it stopped before the file's end.
struct Recording {
    RecordingHeader header;
    RecordedSweeps sweeps;
    std::vector<RecordedSettings> settings;
    std::string damage;             // empty when the file is whole
    std::uint64_t damage_at = 0;    // the byte where the damage starts
};

// What reads a recording record by record, in the file's order.
class RecordingVisitor {
public:
    virtual ~RecordingVisitor() = default;
    // A settings record: they hold from the next sweep on.
    virtual void settings(std::uint64_t /*offset_us*/, std::span<const std::uint8_t> /*bytes*/) {}
    // A sweep; false stops the reading after it (it is counted).
    virtual bool sweep(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) = 0;
};

// Keeps every record of a recording as read_recording does; counts the
// bytes of the records handed over in `read_bytes` (for a window that shows
// the progress of a reading on another thread) and stops the reading once
// `stop` is set.
class RecordingKeeper : public RecordingVisitor {
public:
    explicit RecordingKeeper(Recording& into, std::atomic<std::uint64_t>* read_bytes = nullptr,
                             const std::atomic<bool>* stop = nullptr)
        : into_(into), read_bytes_(read_bytes), stop_(stop)
    {
    }
    void settings(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) override;
    bool sweep(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) override;

private:
    Recording& into_;
    std::atomic<std::uint64_t>* read_bytes_;
    const std::atomic<bool>* stop_;
};

// A recording read through a visitor: its header, the sweeps handed over,
// and the damage that stopped the reading (empty when it reached the end or
// the visitor stopped it).
struct RecordingScan {
    RecordingHeader header;
    std::size_t sweeps = 0;
    std::string damage;
    std::uint64_t damage_at = 0;
};

// Nothing, and `error` set, when the bytes are no recording at all: too
// short for the header, another magic or version, a header whose checksum
// does not hold. Damage after the header is no error: see `damage`.
std::optional<Recording> parse_recording(const std::vector<std::uint8_t>& file, std::string& error);
// The most a recording file may hold: a day of sweeps of 500 bytes at 20 a
// second.
inline constexpr std::uint64_t largest_recording = std::uint64_t{1} << 30;

// A recording to replay (or draw: `use` is the word the refusals begin
// with, "cannot replay PATH: ..."), read once, read-only and a piece at a
// time, so that what the reading holds is the sweeps it keeps and a buffer
// of its own, whatever the file holds after them: nothing, and `error`
// naming the file, when it is no regular file, cannot be read, is larger
// than any recording, is no recording or holds no whole sweep.
std::optional<Recording> read_recording(const std::string& path, std::string& error,
                                        std::string_view use = "replay");
// Whether the file at `path` begins with a recording's magic: a file that
// is no trace file may be a recording given to the wrong verb.
bool begins_as_recording(const std::string& path);
// The same reading, record by record into `visitor`, holding nothing but a
// buffer of its own: the file is refused as read_recording refuses it.
std::optional<RecordingScan> scan_recording(const std::string& path, RecordingVisitor& visitor, std::string& error,
                                            std::string_view use = "replay");

// What a first reading of a recording keeps to find its way in it (10 bytes
// a sweep): each sweep's capture time and byte count, and the settings
// records. A verb then reads the sweeps it wants in a second reading.
struct RecordingIndex {
    RecordingScan scan;
    std::vector<std::uint64_t> offsets_us;
    std::vector<std::uint16_t> sizes;
    std::vector<bool> unclosed;  // the sweep does not end on its closing 0
    std::vector<RecordedSettings> settings;
    // Sweep k's samples: its bytes without the closing 0.
    std::size_t samples(std::size_t k) const { return sizes[k] - (unclosed[k] ? 0 : 1); }
    // The settings that hold for sweep k: an index into `settings`, none
    // before the first.
    std::optional<std::size_t> settings_of(std::size_t k) const;
};
std::optional<RecordingIndex> index_recording(const std::string& path, std::string& error, std::string_view use);
// The second reading: sweeps `from` to `to` - 1 of the recording into
// `each(k, offset_us, bytes)`, read up to sweep `to` and no further, or
// until `each` returns false. False, and `error` set, when the file no
// longer reads as it did (the reading ends where it stops reading as it did).
using EachRecordedSweep = std::function<bool(std::size_t k, std::uint64_t offset_us, std::span<const std::uint8_t> bytes)>;
bool read_recorded_sweeps(const std::string& path, std::size_t from, std::size_t to, const EachRecordedSweep& each,
                          std::string& error);

// One sentence for the user about a damaged recording: where, what, and how
// many whole sweeps come before it, and what is `done` with them.
std::string recording_damage_text(const std::string& path, const Recording& recording,
                                  std::string_view done = "replayed, then the replay ends");
std::string recording_damage_text(const std::string& path, const RecordingScan& scan,
                                  std::string_view done = "replayed, then the replay ends");

// Writes a recording: the header at start, then one record per sweep.
class SweepRecorder {
public:
    SweepRecorder() = default;
    ~SweepRecorder();
    SweepRecorder(const SweepRecorder&) = delete;
    SweepRecorder& operator=(const SweepRecorder&) = delete;

    // Creates (or empties) the file and writes its header; `now` is the
    // recording's time zero. False with `error` set when it cannot: nothing
    // records then, a file this call created or emptied is removed, and
    // path() and sweeps() still tell of the recording before.
    bool start(const std::string& path, std::int32_t sweep_len, SimClock::time_point now,
               std::chrono::system_clock::time_point wall_clock, std::string& error);
    // Appends a sweep captured at `captured`. A write that fails stops the
    // recording (false, `error` set); the first bytes of a record cut short
    // are cut off again, so the file keeps exactly the sweeps recorded before.
    bool append(const std::vector<std::uint8_t>& sweep, SimClock::time_point captured, std::string& error);
    // Appends a settings record (at most longest_settings_record bytes),
    // which holds from the next sweep on; a failed write as for a sweep.
    bool append_settings(const std::vector<std::uint8_t>& settings, SimClock::time_point at, std::string& error);
    void stop();

    bool recording() const { return fd_ >= 0; }
    // Sweeps in the file of the recording running or last run.
    std::uint64_t sweeps() const { return sweeps_; }
    const std::string& path() const { return path_; }

private:
    bool append_record(const std::vector<std::uint8_t>& record, std::string& error);

    int fd_ = -1;
    std::string path_;
    SimClock::time_point start_{};
    std::uint64_t sweeps_ = 0;
    std::uint64_t size_ = 0;  // bytes in the file
};

// The replay: hands over the recorded sweeps' bytes as the adapter did. Each
// sweep comes framed as the reader finds it in a live stream: a 0 (the end
// of the sweep before), one lead sample (which the reader skips, as it skips
// the first sample after every separator; the sweep's first sample again,
// or 1 for a sweep of only its 0), then the recorded bytes.
//
// Pace: sweep k is ready in full at its recorded offset from the first
// sweep; its bytes come one after another over the time since sweep k - 1,
// as an analyzer sweeping hands them over, so the reader never waits longer
// for one byte than a working adapter makes it wait. Two exceptions keep a
// replay going where the live program merely was not reading: a gap between
// two sweeps is shortened to `longest_replay_gap` and to
// `longest_replay_byte_wait` a byte; and when the reader comes for a byte
// more than `replay_late_slack` after it was ready (paused, a dialog open,
// the adapter test at start-up long before RUN), the rest of the replay
// moves along with it, so that it goes on at its pace instead of rushing
// through what it missed. No sweep is ever skipped. After the last sweep
// the adapter falls silent, as a finished byte stream does.
class ReplaySource : public ByteSource {
public:
    explicit ReplaySource(RecordedSweeps sweeps);

    std::optional<std::uint8_t> ready_byte(SimClock::time_point now) override;
    void consume() override;

    std::size_t sweep_count() const { return sweeps_.size(); }
    // Sweeps handed over in full, the closing byte included; read by the
    // window while the reader thread replays.
    std::size_t sweeps_delivered() const { return delivered_.load(std::memory_order_relaxed); }
    bool finished() const { return sweep_ >= sweeps_.size(); }
    // When the next byte is ready; nothing before the first ask (which
    // starts the replay's clock) and after the last byte.
    std::optional<SimClock::time_point> next_ready_time() const;

private:
    // When the next byte is ready, counted from the replay's start.
    SimClock::duration next_offset() const;
    std::uint8_t next_byte() const;
    std::size_t framed_size(std::size_t k) const { return sweeps_.bytes(k).size() + 2; }

    RecordedSweeps sweeps_;
    std::span<const std::uint8_t> current_;  // the bytes of the sweep being handed over
    // When each sweep is ready in full, counted from the first.
    std::vector<SimClock::duration> due_;
    std::size_t sweep_ = 0;
    std::atomic<std::size_t> delivered_{0};  // sweep_, for other threads
    std::size_t byte_ = 0;  // in the framed sweep: 0, lead, then the bytes
    // The replay's time zero, moved on whenever the reader came late.
    std::optional<SimClock::time_point> start_;
};

inline constexpr std::chrono::seconds longest_replay_gap{10};
inline constexpr std::chrono::milliseconds longest_replay_byte_wait{100};
inline constexpr std::chrono::milliseconds replay_late_slack{250};

}  // namespace ktr
