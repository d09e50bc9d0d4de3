/*
 * Writes, reads and replays sweep recordings. A file holds a header (magic, version, sweep length,
 * wall-clock start and a CRC-32 over those bytes), then records. Each record holds a four-byte
 * sweep or settings marker, a capture offset in microseconds, a byte count, the bytes, and a
 * CRC-32 over everything of the record before it. SweepRecorder creates a file, writes the header
 * and appends records with single writes. scan_from is the parser behind every reader: it hands
 * each whole record to a RecordingVisitor, which keeps a whole recording, an index or a range of
 * sweeps and may stop the scan. ReplaySource plays stored sweeps back to the simulated adapter at
 * their recorded pace.
 */
#include "adapter/sweep_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>

#include "state/byte_io.h"
#include "state/read_only_file.h"
#include "state/file_size_limit.h"

namespace ktr {
namespace {

constexpr std::string_view header_magic = "KTR58REC";
constexpr std::string_view record_marker = "SWEP";
constexpr std::string_view settings_marker = "SETS";
// The bytes each checksum covers: the header's before it, and a record's
// marker, capture time and byte count before its sweep.
constexpr std::size_t header_checked = 22;
// The 16 bytes are the 4-byte marker, the 8-byte capture time and the 4-byte count. The header's
// 22 are 8 magic bytes, a 2-byte version, a 4-byte sweep length and an 8-byte start time.
constexpr std::size_t record_head = 16;

// Eight tables, so that the checksum takes eight bytes a step (a recording
// is read at the speed of its checksums): table k holds the CRC of a byte
// followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
// t[0] is the one-byte table, built bit by bit. Each further table runs one more zero byte through
// t[0], which lets crc32 fold eight input bytes with eight lookups. All of it is computed at
// compile time.
constexpr CrcTables crc_tables = [] {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}();

const std::uint8_t* as_bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// A buffer that starts with `text`, for a ByteWriter to go on with.
std::vector<std::uint8_t> starting_with(std::string_view text)
{
    return std::vector<std::uint8_t>(as_bytes(text), as_bytes(text) + text.size());
}

// The checksum of everything written so far, after it.
void put_crc(ByteWriter& w, const std::vector<std::uint8_t>& out) { w.u32(crc32(out.data(), out.size())); }

std::string system_error(int error_number) { return std::strerror(error_number); }

// One write(2) for the whole of `bytes`; only a write cut short goes on
// with the rest, which then tells why it was cut (a full disk, a size
// limit). 0, or the error; `done` counts the bytes written.
int write_whole(int fd, const std::vector<std::uint8_t>& bytes, std::size_t& done)
{
    const FileSizeLimitAsError file_size_limit;
    done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // A write of zero bytes sets no errno, so it is reported as ENOSPC. Other failures
            // return errno, and EINTR is retried.
            return written < 0 ? errno : ENOSPC;
        }
    }
    return 0;
}

}  // namespace

std::int64_t recorded_moment_us(std::int64_t start_us, std::uint64_t offset_us)
{
    // The addition saturates. The offset is first capped at INT64_MAX, and a sum past INT64_MAX
    // becomes INT64_MAX; for example, a start of INT64_MAX - 5 with an offset of 10 gives
    // INT64_MAX instead of wrapping.
    const auto after = static_cast<std::int64_t>(std::min<std::uint64_t>(offset_us, INT64_MAX));
    return start_us > INT64_MAX - after ? INT64_MAX : start_us + after;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc)
{
    const auto& t = crc_tables;
    // The CRC is inverted on entry and exit, so passing one result in as `crc` continues the
    // checksum. crc32(b, n, crc32(a, m)) equals the CRC of a followed by b, which lets scan_from
    // check a record whose head and body were read apart.
    crc = ~crc;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint8_t* p = data + i;
        // The running CRC is mixed into the first four bytes only. Bytes 4 to 7 index their tables
        // directly, each table carrying its byte's effect past the bytes that follow it.
        const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The last size mod 8 bytes go one at a time.
    for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> recording_header_bytes(const RecordingHeader& header)
{
    // The magic must come first because put_crc checksums all of `out`, magic included.
    std::vector<std::uint8_t> out = starting_with(header_magic);
    ByteWriter w(out);
    w.u16(header.version);
    w.i32(header.sweep_len);
    w.i64(header.start_time_us);
    put_crc(w, out);
    return out;
}

namespace {

std::vector<std::uint8_t> record_bytes(std::string_view marker, std::uint64_t offset_us, const std::uint8_t* bytes,
                                       std::size_t count)
{
    std::vector<std::uint8_t> out = starting_with(marker);
    // Reserving the whole record avoids regrowth while the payload is appended. The count is cast
    // to 32 bits; append and append_settings keep it within the longest record lengths.
    out.reserve(record_overhead + count);
    ByteWriter w(out);
    w.u64(offset_us);
    w.u32(static_cast<std::uint32_t>(count));
    w.bytes(bytes, count);
    put_crc(w, out);
    return out;
}

}  // namespace

std::vector<std::uint8_t> sweep_record_bytes(std::uint64_t offset_us, const std::uint8_t* bytes, std::size_t count)
{
    return record_bytes(record_marker, offset_us, bytes, count);
}

std::vector<std::uint8_t> settings_record_bytes(std::uint64_t offset_us, const std::uint8_t* bytes, std::size_t count)
{
    return record_bytes(settings_marker, offset_us, bytes, count);
}

std::vector<std::uint8_t> captured_sweep_bytes(const InstrumentState& s)
{
    // n is clamped to 0..VariantRow::size, and each sample to 0..255 before the cast truncates it.
    // For example, 300.7 becomes 255, -3 becomes 0 and 12.9 becomes 12.
    const int n = std::clamp<int>(s.n, 0, VariantRow::size);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(s.sweep_raw[i].number(), 0.0, 255.0));
    return out;
}

void RecordedSweeps::add(std::uint64_t offset_us, std::span<const std::uint8_t> bytes)
{
    static_assert(longest_recorded_sweep <= largest_block && longest_recorded_sweep <= UINT16_MAX);
    // The static_assert makes every accepted sweep fit one block, and its length fit the 16-bit
    // size kept in the index.
    if (bytes.size() > longest_recorded_sweep) throw std::length_error("a recorded sweep is longer than any");
    // A sweep never straddles blocks. When the last block lacks room, a new one is started and the
    // old block's tail stays unused.
    if (blocks_.empty() || block_size_ - used_ < bytes.size()) {
        // The block number is stored above block_bits in a 32-bit index entry, so the number of
        // blocks is capped to what those high bits hold.
        if (blocks_.size() > (std::size_t{UINT32_MAX} >> block_bits))
            throw std::length_error("a recording holds more sweeps than this program keeps");
        // Blocks double from first_block up to largest_block, but are never smaller than the sweep
        // they must take.
        const std::size_t size =
            std::max(bytes.size(), blocks_.empty() ? first_block : std::min(2 * block_size_, largest_block));
        // The block is left uninitialised, since the index only points at bytes copied in below.
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
        block_size_ = size;
        used_ = 0;
    }
    const auto block = static_cast<std::uint32_t>(blocks_.size() - 1);
    std::copy(bytes.begin(), bytes.end(), blocks_.back().get() + used_);
    // One 32-bit value packs the block number and the byte offset within it, next to the capture
    // offset and the sweep's length.
    index_.push_back({offset_us, block << block_bits | static_cast<std::uint32_t>(used_),
                      static_cast<std::uint16_t>(bytes.size())});
    used_ += bytes.size();
    longest_ = std::max(longest_, bytes.size());
}

namespace {

// Where the parser takes a file's bytes from, in order.
class RecordingInput {
public:
    virtual ~RecordingInput() = default;
    // Up to `n` bytes into `to`; fewer only at the end of the file.
    virtual std::size_t read(std::uint8_t* to, std::size_t n) = 0;
};

class MemoryInput : public RecordingInput {
public:
    // This holds a reference, so the vector must outlive the input, as it does within
    // parse_recording.
    explicit MemoryInput(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::size_t read(std::uint8_t* to, std::size_t n) override
    {
        // It never reads past the end. A result of 0 once everything has been handed out is what
        // the parser takes as the end of the file.
        const std::size_t k = std::min(n, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, k, to);
        at_ += k;
        return k;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// A recording's file, read a piece at a time (a recording still being
// written is read as far as it was when opened). A read error ends the file
// there; the file's error() tells it.
class FileInput : public RecordingInput {
public:
    explicit FileInput(ReadOnlyFile& file) : file_(file) {}
    std::size_t read(std::uint8_t* to, std::size_t n) override { return file_.read(to, n); }

private:
    ReadOnlyFile& file_;
};

std::uint32_t u32_at(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    ByteReader(p, 4).u32(v);
    return v;
}

// A magic or marker cut short by the file's end still begins the right way:
// the file is then cut off, not something else.
bool begins_like(std::string_view whole, const std::uint8_t* bytes, std::size_t got)
{
    // Only the bytes read are compared. For example, a file holding just the first three magic
    // bytes matches, so it is reported as a cut-off header rather than as no recording.
    return whole.starts_with(std::string_view(reinterpret_cast<const char*>(bytes), std::min(got, whole.size())));
}

// Every whole record into `visitor`, in order; nothing, and `error` set,
// when the bytes are no recording.
std::optional<RecordingScan> scan_from(RecordingInput& in, RecordingVisitor& visitor, std::string& error)
{
    std::array<std::uint8_t, recording_header_size> header{};
    const std::size_t header_got = in.read(header.data(), header.size());
    if (header_got == 0) {
        error = "it is empty";
        return std::nullopt;
    }
    // The checks run in an order that keeps each message true: empty file, wrong magic, short
    // header, unknown version, and only then the CRC. A newer file is therefore reported by its
    // version, not as damaged.
    if (!begins_like(header_magic, header.data(), header_got)) {
        error = "it is not a sweep recording";
        return std::nullopt;
    }
    if (header_got < header.size()) {
        error = "its header is cut off";
        return std::nullopt;
    }
    ByteReader r(header.data() + header_magic.size(), header.size() - header_magic.size());
    RecordingScan scan;
    std::uint32_t header_crc = 0;
    r.u16(scan.header.version);
    r.i32(scan.header.sweep_len);
    r.i64(scan.header.start_time_us);
    r.u32(header_crc);
    if (scan.header.version < first_recording_version || scan.header.version > recording_version) {
        error = "it is a sweep recording of version " + std::to_string(scan.header.version) +
                "; this program reads versions " + std::to_string(first_recording_version) + " to " +
                std::to_string(recording_version);
        return std::nullopt;
    }
    if (header_crc != crc32(header.data(), header_checked)) {
        error = "its header is damaged";
        return std::nullopt;
    }

    // One record at a time: its marker, capture time and count, then its
    // bytes and checksum.
    std::uint64_t at = header.size();
    // Settings records are counted so that a file cannot make the visitor keep more than
    // most_settings_records of them.
    std::size_t settings_records = 0;
    std::array<std::uint8_t, record_head> head{};
    // The buffer holds the longest payload of either kind plus its 4-byte CRC. It is left
    // uninitialised, since only bytes just read are looked at.
    std::array<std::uint8_t, std::max(longest_recorded_sweep, longest_settings_record) + 4> body;
    for (;;) {
        const std::size_t head_got = in.read(head.data(), head.size());
        // No bytes where a record would start is the clean end. Any later problem is kept as
        // damage, with the byte where the failing record starts, and the whole records before it
        // still count.
        if (head_got == 0) break;
        auto damaged = [&](std::string what) {
            scan.damage = std::move(what);
            scan.damage_at = at;
        };
        const bool settings =
            scan.header.version >= 2 && begins_like(settings_marker, head.data(), head_got);
        if (!settings && !begins_like(record_marker, head.data(), head_got)) {
            damaged("no record starts there");
            break;
        }
        if (head_got < head.size()) {
            damaged("the last record is cut off");
            break;
        }
        std::uint64_t offset_us = 0;
        ByteReader(head.data() + record_marker.size(), 8).u64(offset_us);
        const std::uint32_t count = u32_at(head.data() + 12);
        // A count of 0 is refused, so every visitor gets at least one byte. The upper limit keeps
        // count + 4 within body.
        if (count == 0 || count > (settings ? longest_settings_record : longest_recorded_sweep)) {
            damaged("a record gives an impossible byte count (" + std::to_string(count) + ")");
            break;
        }
        if (in.read(body.data(), count + 4) < count + 4) {
            damaged("the last record is cut off");
            break;
        }
        // The stored CRC covers the 16 head bytes, then the payload, checked by chaining the
        // head's CRC into the body's.
        if (u32_at(body.data() + count) != crc32(body.data(), count, crc32(head.data(), head.size()))) {
            damaged("a record's checksum does not match");
            break;
        }
        const std::span<const std::uint8_t> bytes(body.data(), count);
        if (settings) {
            if (++settings_records > most_settings_records) {
                damaged("more settings records than any recording holds (" + std::to_string(most_settings_records) + ")");
                break;
            }
            // `at` moves past the record before the visitor is called, so it always holds the next
            // record's first byte.
            at += record_overhead + count;
            visitor.settings(offset_us, bytes);
            continue;
        }
        at += record_overhead + count;
        ++scan.sweeps;
        // A visitor returning false ends the scan with no damage recorded. Settings records cannot
        // stop it.
        if (!visitor.sweep(offset_us, bytes)) break;
    }
    return scan;
}

std::optional<Recording> parse_from(RecordingInput& in, std::string& error)
{
    Recording rec;
    RecordingKeeper keeper(rec);
    const auto scan = scan_from(in, keeper, error);
    if (!scan) return std::nullopt;
    rec.header = scan->header;
    rec.damage = scan->damage;
    rec.damage_at = scan->damage_at;
    return rec;
}

}  // namespace

void RecordingKeeper::settings(std::uint64_t offset_us, std::span<const std::uint8_t> bytes)
{
    // from_sweep is the number of sweeps kept so far, so these settings apply from the next sweep
    // on.
    into_.settings.push_back({into_.sweeps.size(), offset_us, {bytes.begin(), bytes.end()}});
    // Progress is counted for another thread. Relaxed order suffices, as only the count itself is
    // shared.
    if (read_bytes_) read_bytes_->fetch_add(record_overhead + bytes.size(), std::memory_order_relaxed);
}

bool RecordingKeeper::sweep(std::uint64_t offset_us, std::span<const std::uint8_t> bytes)
{
    into_.sweeps.add(offset_us, bytes);
    if (read_bytes_) read_bytes_->fetch_add(record_overhead + bytes.size(), std::memory_order_relaxed);
    // The scan goes on unless a stop flag was given and has been set.
    return !stop_ || !stop_->load(std::memory_order_relaxed);
}

std::optional<Recording> parse_recording(const std::vector<std::uint8_t>& file, std::string& error)
{
    MemoryInput in(file);
    return parse_from(in, error);
}

std::optional<RecordingScan> scan_recording(const std::string& path, RecordingVisitor& visitor, std::string& error,
                                            std::string_view use)
{
    const auto refused = [&](std::string_view why) {
        error = "cannot ";
        error += use;
        error += ' ';
        error += path;
        error += ": ";
        error += why;
        return std::nullopt;
    };
    // Only a regular file is read, without waiting on a device or a pipe,
    // and never more than any recording holds.
    ReadOnlyFile file(path);
    if (file.open_error() != 0) {
        error = "cannot open the recording ";
        error += path;
        error += ": ";
        error += system_error(file.open_error());
        return std::nullopt;
    }
    // A device, a pipe, a folder, or a file larger than largest_recording is refused before any
    // byte is parsed.
    if (!file.is_regular() || file.size() > largest_recording)
        return refused(file.is_regular() ? "it is larger than any recording." : "it is not a file.");
    FileInput in(file);
    std::optional<RecordingScan> scan;
    std::string why;
    // A bad_alloc while a visitor keeps sweeps becomes a refusal instead of leaving this function.
    try {
        scan = scan_from(in, visitor, why);
    } catch (const std::bad_alloc&) {
        return refused("there is not enough memory to hold its sweeps.");
    }
    // A file that shrank or failed while read is taken as far as it went.
    if (!file.read_any() && file.error() != 0) {
        error = "cannot read the recording ";
        error += path;
        error += ": ";
        error += system_error(file.error());
        return std::nullopt;
    }
    // A file with no whole sweep is refused, naming the damage and its byte when there was any.
    if (scan && scan->sweeps == 0) {
        why = "it holds no whole sweep";
        if (!scan->damage.empty()) {
            why += " (at byte ";
            why += std::to_string(scan->damage_at);
            why += ": ";
            why += scan->damage;
            why += ')';
        }
    }
    // When scan_from failed, `why` already holds its reason. For example, use "read" on an empty
    // a.rec gives "cannot read a.rec: it is empty."
    if (!scan || scan->sweeps == 0) return refused(why + '.');
    return scan;
}

std::optional<Recording> read_recording(const std::string& path, std::string& error, std::string_view use)
{
    Recording rec;
    RecordingKeeper keeper(rec);
    const auto scan = scan_recording(path, keeper, error, use);
    if (!scan) return std::nullopt;
    rec.header = scan->header;
    rec.damage = scan->damage;
    rec.damage_at = scan->damage_at;
    return rec;
}

bool begins_as_recording(const std::string& path)
{
    ReadOnlyFile file(path);
    if (!file.is_regular()) return false;
    // The read is limited to the magic, so the check reads nothing further. A file shorter than
    // the magic is not taken for a recording.
    file.limit_to(header_magic.size());
    std::array<std::uint8_t, header_magic.size()> magic{};
    return file.read(magic.data(), magic.size()) == magic.size() && begins_like(header_magic, magic.data(), magic.size());
}

std::optional<std::size_t> RecordingIndex::settings_of(std::size_t k) const
{
    // The last settings record before sweep k + 1.
    const auto after = std::upper_bound(settings.begin(), settings.end(), k,
                                        [](std::size_t sweep, const RecordedSettings& r) { return sweep < r.from_sweep; });
    // For example, with settings from sweeps 0 and 5, k = 4 gives index 0 and k = 5 gives 1. If
    // the first from_sweep is 3, k = 2 gives nothing.
    if (after == settings.begin()) return std::nullopt;
    return static_cast<std::size_t>(after - settings.begin() - 1);
}

std::optional<RecordingIndex> index_recording(const std::string& path, std::string& error, std::string_view use)
{
    class Indexer : public RecordingVisitor {
    public:
        explicit Indexer(RecordingIndex& into) : into_(into) {}
        void settings(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) override
        {
            // Each settings record is keyed by the number of sweeps seen so far, as in
            // RecordingKeeper.
            into_.settings.push_back({into_.offsets_us.size(), offset_us, {bytes.begin(), bytes.end()}});
        }
        bool sweep(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) override
        {
            into_.offsets_us.push_back(offset_us);
            into_.sizes.push_back(static_cast<std::uint16_t>(bytes.size()));
            // bytes is never empty here, since scan_from refuses a count of 0. A sweep whose last
            // byte is not 0 is marked unclosed.
            into_.unclosed.push_back(bytes.back() != 0);
            return true;
        }

    private:
        RecordingIndex& into_;
    };
    RecordingIndex index;
    Indexer indexer(index);
    auto scan = scan_recording(path, indexer, error, use);
    if (!scan) return std::nullopt;
    index.scan = std::move(*scan);
    return index;
}

bool read_recorded_sweeps(const std::string& path, std::size_t from, std::size_t to, const EachRecordedSweep& each,
                          std::string& error)
{
    class Reader : public RecordingVisitor {
    public:
        Reader(std::size_t from, std::size_t to, const EachRecordedSweep& each) : from_(from), to_(to), each_(each) {}
        bool sweep(std::uint64_t offset_us, std::span<const std::uint8_t> bytes) override
        {
            // Sweeps before `from` are only counted. Each later one goes to `each`, and a false
            // from it stops the scan and is remembered.
            if (k_ >= from_ && !each_(k_, offset_us, bytes)) {
                stopped_ = true;
                return false;
            }
            // The scan stops once k_ reaches `to`, so the file is read no further than needed.
            return ++k_ < to_;
        }
        std::size_t k_ = 0;
        bool stopped_ = false;

    private:
        std::size_t from_, to_;
        const EachRecordedSweep& each_;
    };
    // An empty range succeeds without opening the file.
    if (from >= to) return true;
    Reader reader(from, to, each);
    if (!scan_recording(path, reader, error, "read")) return false;
    // If the scan ran out before sweep `to` and `each` did not stop it, the file held fewer sweeps
    // than asked for. That is reported as a change while reading.
    if (!reader.stopped_ && reader.k_ < to) {
        error = "cannot read " + path + ": it changed while it was read.";
        return false;
    }
    return true;
}

namespace {

std::string damage_text(const std::string& path, std::uint64_t at, const std::string& damage, std::size_t whole,
                        std::string_view done)
{
    std::string text = path;
    text += " is damaged at byte ";
    text += std::to_string(at);
    text += ": ";
    text += damage;
    text += ". The ";
    text += std::to_string(whole);
    // For example, whole = 1 with done = "kept" ends the text with "The 1 whole sweep before it is
    // kept."
    text += whole == 1 ? " whole sweep before it is " : " whole sweeps before it are ";
    text += done;
    text += '.';
    return text;
}

}  // namespace

std::string recording_damage_text(const std::string& path, const Recording& recording, std::string_view done)
{
    return damage_text(path, recording.damage_at, recording.damage, recording.sweeps.size(), done);
}

std::string recording_damage_text(const std::string& path, const RecordingScan& scan, std::string_view done)
{
    return damage_text(path, scan.damage_at, scan.damage, scan.sweeps, done);
}

SweepRecorder::~SweepRecorder() { stop(); }

bool SweepRecorder::start(const std::string& path, std::int32_t sweep_len, SimClock::time_point now,
                          std::chrono::system_clock::time_point wall_clock, std::string& error)
{
    // Any recording already open is closed first, so the recorder writes to one file at a time.
    stop();
    // O_TRUNC starts the file afresh, and O_APPEND puts each write at its end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "Cannot record into ";
        error += path;
        error += ": ";
        error += system_error(errno);
        error += ". Nothing is recorded.";
        return false;
    }
    RecordingHeader header;
    header.sweep_len = sweep_len;
    header.start_time_us =
        std::chrono::duration_cast<std::chrono::microseconds>(wall_clock.time_since_epoch()).count();
    const auto bytes = recording_header_bytes(header);
    std::size_t done = 0;
    // A header that cannot be written whole takes its file with it, so no file without a full
    // header is left behind.
    if (const int why = write_whole(fd, bytes, done); why != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        error = "Cannot record into ";
        error += path;
        error += ": ";
        error += system_error(why);
        error += ". Nothing is recorded.";
        return false;
    }
    fd_ = fd;
    path_ = path;
    // start_ is the steady-clock base for every record's capture offset. The header keeps the
    // wall-clock start instead, in microseconds since the epoch.
    start_ = now;
    sweeps_ = 0;
    // size_ is the file's length up to its last whole record, which append_record truncates back
    // to after a partial write.
    size_ = bytes.size();
    return true;
}

bool SweepRecorder::append(const std::vector<std::uint8_t>& sweep, SimClock::time_point captured,
                           std::string& error)
{
    // With no file open, the call fails without setting `error`.
    if (fd_ < 0) return false;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(captured - start_).count();
    // A longer sweep is cut to longest_recorded_sweep. An empty one writes nothing and counts as
    // success.
    const std::size_t count = std::min(sweep.size(), longest_recorded_sweep);
    if (count == 0) return true;  // the reader never hands over an empty sweep
    // A capture time before the start is written as offset 0.
    if (!append_record(sweep_record_bytes(static_cast<std::uint64_t>(std::max<std::int64_t>(since, 0)), sweep.data(), count),
                       error))
        return false;
    ++sweeps_;
    return true;
}

bool SweepRecorder::append_settings(const std::vector<std::uint8_t>& settings, SimClock::time_point at,
                                    std::string& error)
{
    if (fd_ < 0) return false;
    if (settings.empty() || settings.size() > longest_settings_record) return true;  // none this reader could take
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count();
    return append_record(
        settings_record_bytes(static_cast<std::uint64_t>(std::max<std::int64_t>(since, 0)), settings.data(), settings.size()),
        error);
}

bool SweepRecorder::append_record(const std::vector<std::uint8_t>& record, std::string& error)
{
    std::size_t done = 0;
    const int why = write_whole(fd_, record, done);
    if (why == 0) {
        // Writes into a file whose folder was removed go on without a
        // word, into nothing anyone can read: that ends the recording too.
        struct stat info {};
        // A link count of 0 means the file was unlinked while writes kept succeeding, so this
        // check is how that case is caught.
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            error = "Recording into " + path_ + " stopped: the file or its folder was removed.";
            stop();
            return false;
        }
        size_ += record.size();
        return true;
    }
    // The piece written goes again, so that the file ends on a whole record;
    // should that fail too, a reader stops at the piece and keeps the rest.
    if (done > 0) {
        // Truncating to size_ drops the partial record. The result is ignored, since the recording
        // stops either way.
        const int cut = ::ftruncate(fd_, static_cast<off_t>(size_));
        static_cast<void>(cut);
    }
    error = "Recording into ";
    error += path_;
    error += " stopped: ";
    error += system_error(why);
    error += ". The ";
    error += std::to_string(sweeps_);
    error += sweeps_ == 1 ? " sweep recorded before is kept." : " sweeps recorded before are kept.";
    stop();
    return false;
}

void SweepRecorder::stop()
{
    if (fd_ < 0) return;
    ::close(fd_);
    // fd_ = -1 marks the recorder idle, so a second stop, such as the destructor's, does nothing.
    // path_ keeps its value.
    fd_ = -1;
}

ReplaySource::ReplaySource(RecordedSweeps sweeps) : sweeps_(std::move(sweeps))
{
    // due_[k] is when sweep k is due, counted from the replay's start. due_[0] stays zero.
    due_.resize(sweeps_.size());
    for (std::size_t k = 1; k < sweeps_.size(); ++k) {
        const std::uint64_t later = sweeps_.offset_us(k);
        const std::uint64_t earlier = sweeps_.offset_us(k - 1);
        // Shortened while a count of microseconds, which a capture time read
        // from a file may make as large as 64 bits hold.
        constexpr auto longest_us = std::chrono::microseconds(longest_replay_gap).count();
        // Capture times that go backwards give a gap of 0 rather than wrapping.
        const std::uint64_t apart = later > earlier ? later - earlier : 0;
        SimClock::duration gap =
            std::chrono::microseconds(static_cast<std::int64_t>(std::min<std::uint64_t>(apart, longest_us)));
        // A gap is also capped at longest_replay_byte_wait per framed byte. For example, offsets 0
        // and 250000 us give due_[1] = 250 ms when neither cap is lower.
        gap = std::min<SimClock::duration>(gap, longest_replay_byte_wait * static_cast<long>(framed_size(k)));
        due_[k] = due_[k - 1] + gap;
    }
    if (!sweeps_.empty()) current_ = sweeps_.bytes(0);
}

SimClock::duration ReplaySource::next_offset() const
{
    // The first sweep's bytes are all due at once, at offset 0.
    if (sweep_ == 0) return SimClock::duration::zero();
    const SimClock::duration gap = due_[sweep_] - due_[sweep_ - 1];
    const auto framed = static_cast<SimClock::rep>(current_.size() + 2);
    // The bytes of a sweep are spread evenly up to its due time. For example, a 100 ms gap and 3
    // sample bytes framed as 5 make the bytes ready 20, 40, 60, 80 and 100 ms after due_[k - 1].
    return due_[sweep_ - 1] + gap * static_cast<SimClock::rep>(byte_ + 1) / framed;
}

std::uint8_t ReplaySource::next_byte() const
{
    // Each sweep is framed as a 0, then its first byte (1 if that is 0 or the sweep is empty),
    // then all its bytes. For example, {0, 7, 9} goes out as 0, 1, 0, 7, 9, and {5, 7} as 0, 5, 5,
    // 7.
    if (byte_ == 0) return 0;
    if (byte_ == 1) return current_.empty() || current_.front() == 0 ? 1 : current_.front();
    return current_[byte_ - 2];
}

std::optional<std::uint8_t> ReplaySource::ready_byte(SimClock::time_point now)
{
    if (finished()) return std::nullopt;
    // The clock starts at the first call, so replay timing begins when the reader first polls.
    if (!start_) start_ = now;
    const SimClock::time_point ready = *start_ + next_offset();
    if (now < ready) return std::nullopt;
    // When the reader falls behind by more than replay_late_slack, the start moves up by the whole
    // delay. For example, a byte ready at 1.0 s but polled at 1.5 s shifts every later byte by 0.5
    // s instead of sending them in a burst.
    if (now - ready > replay_late_slack) *start_ += now - ready;
    return next_byte();
}

void ReplaySource::consume()
{
    if (finished()) return;
    // After the last of the size + 2 framed bytes, replay moves to the next sweep and publishes
    // the count of sweeps delivered for other threads.
    if (++byte_ >= current_.size() + 2) {
        byte_ = 0;
        ++sweep_;
        delivered_.store(sweep_, std::memory_order_relaxed);
        current_ = finished() ? std::span<const std::uint8_t>() : sweeps_.bytes(sweep_);
    }
}

std::optional<SimClock::time_point> ReplaySource::next_ready_time() const
{
    // There is no time before the first ready_byte call, because that call fixes the start.
    if (!start_ || finished()) return std::nullopt;
    return *start_ + next_offset();
}

}  // namespace ktr
