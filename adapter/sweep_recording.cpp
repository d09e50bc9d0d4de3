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
#include <string_view>

#include "state/byte_io.h"
#include "state/file_size_limit.h"

namespace ktr {
namespace {

constexpr std::string_view header_magic = "KTR58REC";
constexpr std::string_view record_marker = "SWEP";
// The bytes each checksum covers: the header's before it, and a record's
// marker, capture time and byte count before its sweep.
constexpr std::size_t header_checked = 22;
constexpr std::size_t record_head = 16;

constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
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
            return written < 0 ? errno : ENOSPC;
        }
    }
    return 0;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = crc_table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> recording_header_bytes(const RecordingHeader& header)
{
    std::vector<std::uint8_t> out = starting_with(header_magic);
    ByteWriter w(out);
    w.u16(recording_version);
    w.i32(header.sweep_len);
    w.i64(header.start_time_us);
    put_crc(w, out);
    return out;
}

std::vector<std::uint8_t> sweep_record_bytes(std::uint64_t offset_us, const std::uint8_t* bytes, std::size_t count)
{
    std::vector<std::uint8_t> out = starting_with(record_marker);
    out.reserve(record_overhead + count);
    ByteWriter w(out);
    w.u64(offset_us);
    w.u32(static_cast<std::uint32_t>(count));
    w.bytes(bytes, count);
    put_crc(w, out);
    return out;
}

std::vector<std::uint8_t> captured_sweep_bytes(const InstrumentState& s)
{
    const int n = std::clamp<int>(s.n, 0, VariantRow::size);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(s.sweep_raw[i].number(), 0.0, 255.0));
    return out;
}

std::optional<Recording> parse_recording(const std::vector<std::uint8_t>& file, std::string& error)
{
    // A magic or marker cut short by the file's end still begins the right
    // way: the file is then cut off, not something else.
    ByteReader r(file);
    if (r.at_end()) {
        error = "it is empty";
        return std::nullopt;
    }
    if (!header_magic.starts_with(r.bytes(header_magic.size()))) {
        error = "it is not a sweep recording";
        return std::nullopt;
    }
    std::uint16_t version = 0;
    Recording rec;
    std::uint32_t header_crc = 0;
    if (!r.u16(version) || !r.i32(rec.header.sweep_len) || !r.i64(rec.header.start_time_us) || !r.u32(header_crc)) {
        error = "its header is cut off";
        return std::nullopt;
    }
    if (version != recording_version) {
        error = "it is a sweep recording of version " + std::to_string(version) + "; this program reads version " +
                std::to_string(recording_version);
        return std::nullopt;
    }
    if (header_crc != crc32(file.data(), header_checked)) {
        error = "its header is damaged";
        return std::nullopt;
    }

    while (!r.at_end()) {
        const std::size_t at = r.position();
        auto damaged = [&](std::string what) {
            rec.damage = std::move(what);
            rec.damage_at = at;
        };
        RecordedSweep sweep;
        std::uint32_t count = 0;
        if (!record_marker.starts_with(r.bytes(record_marker.size()))) {
            damaged("no record starts there");
            break;
        }
        if (!r.u64(sweep.offset_us) || !r.u32(count)) {
            damaged("the last record is cut off");
            break;
        }
        if (count == 0 || count > longest_recorded_sweep) {
            damaged("a record gives an impossible byte count (" + std::to_string(count) + ")");
            break;
        }
        const std::string_view bytes = r.bytes(count);
        std::uint32_t crc = 0;
        if (bytes.size() < count || !r.u32(crc)) {
            damaged("the last record is cut off");
            break;
        }
        if (crc != crc32(file.data() + at, record_head + count)) {
            damaged("a record's checksum does not match");
            break;
        }
        sweep.bytes.assign(as_bytes(bytes), as_bytes(bytes) + bytes.size());
        rec.sweeps.push_back(std::move(sweep));
    }
    return rec;
}

std::optional<Recording> read_recording(const std::string& path, std::string& error)
{
    // Only a regular file is read, without waiting on a device or a pipe,
    // and never more than any recording holds.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the recording ";
        error += path;
        error += ": ";
        error += system_error(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > largest_recording) {
        ::close(fd);
        error = "cannot replay ";
        error += path;
        error += S_ISREG(info.st_mode) ? ": it is larger than any recording." : ": it is not a file.";
        return std::nullopt;
    }
    std::vector<std::uint8_t> file;
    try {
        file.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        error = "cannot replay ";
        error += path;
        error += ": there is not enough memory to load it.";
        return std::nullopt;
    }
    std::size_t got = 0;
    while (got < file.size()) {
        const ssize_t n = ::read(fd, file.data() + got, file.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const int read_error = errno;
    ::close(fd);
    if (got < file.size()) {
        // A file that shrank while read is parsed as far as it went.
        if (got == 0 && read_error != 0) {
            error = "cannot read the recording ";
            error += path;
            error += ": ";
            error += system_error(read_error);
            return std::nullopt;
        }
        file.resize(got);
    }
    std::string why;
    auto recording = parse_recording(file, why);
    if (recording && recording->sweeps.empty()) {
        why = "it holds no whole sweep";
        if (!recording->damage.empty()) {
            why += " (at byte ";
            why += std::to_string(recording->damage_at);
            why += ": ";
            why += recording->damage;
            why += ')';
        }
    }
    if (!recording || recording->sweeps.empty()) {
        error = "cannot replay ";
        error += path;
        error += ": ";
        error += why;
        error += '.';
        return std::nullopt;
    }
    return recording;
}

std::string recording_damage_text(const std::string& path, const Recording& recording)
{
    const std::size_t whole = recording.sweeps.size();
    std::string text = path;
    text += " is damaged at byte ";
    text += std::to_string(recording.damage_at);
    text += ": ";
    text += recording.damage;
    text += ". The ";
    text += std::to_string(whole);
    text += whole == 1 ? " whole sweep before it is" : " whole sweeps before it are";
    text += " replayed, then the replay ends.";
    return text;
}

SweepRecorder::~SweepRecorder() { stop(); }

bool SweepRecorder::start(const std::string& path, std::int32_t sweep_len, SimClock::time_point now,
                          std::chrono::system_clock::time_point wall_clock, std::string& error)
{
    stop();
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
    start_ = now;
    sweeps_ = 0;
    size_ = bytes.size();
    return true;
}

bool SweepRecorder::append(const std::vector<std::uint8_t>& sweep, SimClock::time_point captured,
                           std::string& error)
{
    if (fd_ < 0) return false;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(captured - start_).count();
    const std::size_t count = std::min(sweep.size(), longest_recorded_sweep);
    if (count == 0) return true;  // the reader never hands over an empty sweep
    const auto record = sweep_record_bytes(static_cast<std::uint64_t>(std::max<std::int64_t>(since, 0)),
                                           sweep.data(), count);
    std::size_t done = 0;
    const int why = write_whole(fd_, record, done);
    if (why == 0) {
        // Writes into a file whose folder was removed go on without a
        // word, into nothing anyone can read: that ends the recording too.
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            error = "Recording into " + path_ + " stopped: the file or its folder was removed.";
            stop();
            return false;
        }
        size_ += record.size();
        ++sweeps_;
        return true;
    }
    // The piece written goes again, so that the file ends on a whole record;
    // should that fail too, a reader stops at the piece and keeps the rest.
    if (done > 0) {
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
    fd_ = -1;
}

ReplaySource::ReplaySource(std::vector<RecordedSweep> sweeps) : sweeps_(std::move(sweeps))
{
    due_.resize(sweeps_.size());
    for (std::size_t k = 1; k < sweeps_.size(); ++k) {
        const std::uint64_t later = sweeps_[k].offset_us;
        const std::uint64_t earlier = sweeps_[k - 1].offset_us;
        SimClock::duration gap = std::chrono::microseconds(later > earlier ? later - earlier : 0);
        gap = std::min<SimClock::duration>(gap, longest_replay_gap);
        gap = std::min<SimClock::duration>(gap, longest_replay_byte_wait * static_cast<long>(framed_size(k)));
        due_[k] = due_[k - 1] + gap;
    }
}

SimClock::duration ReplaySource::next_offset() const
{
    if (sweep_ == 0) return SimClock::duration::zero();
    const SimClock::duration gap = due_[sweep_] - due_[sweep_ - 1];
    const auto framed = static_cast<SimClock::rep>(framed_size(sweep_));
    return due_[sweep_ - 1] + gap * static_cast<SimClock::rep>(byte_ + 1) / framed;
}

std::uint8_t ReplaySource::next_byte() const
{
    const auto& bytes = sweeps_[sweep_].bytes;
    if (byte_ == 0) return 0;
    if (byte_ == 1) return bytes.empty() || bytes.front() == 0 ? 1 : bytes.front();
    return bytes[byte_ - 2];
}

std::optional<std::uint8_t> ReplaySource::ready_byte(SimClock::time_point now)
{
    if (finished()) return std::nullopt;
    if (!start_) start_ = now;
    const SimClock::time_point ready = *start_ + next_offset();
    if (now < ready) return std::nullopt;
    if (now - ready > replay_late_slack) *start_ += now - ready;
    return next_byte();
}

void ReplaySource::consume()
{
    if (finished()) return;
    if (++byte_ >= framed_size(sweep_)) {
        byte_ = 0;
        ++sweep_;
    }
}

std::optional<SimClock::time_point> ReplaySource::next_ready_time() const
{
    if (!start_ || finished()) return std::nullopt;
    return *start_ + next_offset();
}

}  // namespace ktr
