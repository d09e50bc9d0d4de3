/*
 * Plays the adapter's side of a nibble handshake over two ports. Writes to the base port drive a
 * request line on bit 7, and status reads from base + 1 hand out the current byte from a
 * ByteSource, low nibble first, then high. A byte is taken from the source on the first status
 * read after a request falls, and it is consumed once its high nibble has been taken.
 * read_byte_stream builds the bytes for a file-backed source.
 */
#include "adapter/simulated_adapter.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ktr {

SimulatedAdapter::SimulatedAdapter(std::unique_ptr<ByteSource> source, std::uint16_t base)
    : source_(std::move(source)), base_(base), follows_clock_(source_->follows_clock())
{
}

void SimulatedAdapter::out(std::uint16_t port, std::uint8_t value)
{
    ++writes_;
    if (port != base_) return;
    data_ = value;
    // Bit 7 clear means the request line is low. Only a change of that line moves the handshake,
    // so repeated writes of the same level return early.
    const bool low = (value & 0x80) == 0;
    if (low == request_low_) return;
    request_low_ = low;
    if (low) {
        // A new request: the answer starts afresh.
        answered_ = false;
        reads_since_answer_ = 0;
        return;
    }
    // The request line went high again: a nibble that was read in full is
    // done, and after the high nibble the whole byte.
    if (answered_ && reads_since_answer_ >= 2) {
        if (nibble_ == 0) {
            nibble_ = 1;
        } else {
            nibble_ = 0;
            byte_.reset();
            source_->consume();
            ++bytes_delivered_;
        }
    }
    answered_ = false;
}

std::uint8_t SimulatedAdapter::in(std::uint16_t port)
{
    ++reads_;
    // Any other port reads as empty_port_status and leaves the handshake untouched.
    if (port != base_ + 1) return empty_port_status;

    // The handshake line follows a low request only once a byte is ready;
    // a silent adapter holds it high.
    bool line_high = true;
    if (request_low_) {
        // A source that ignores the clock gets a default time point, which saves a clock read on
        // every poll. The byte, once got, stays until its high nibble is consumed.
        if (!byte_) byte_ = source_->ready_byte(follows_clock_ ? SimClock::now() : SimClock::time_point{});
        if (byte_) {
            line_high = false;
            answered_ = true;
            ++reads_since_answer_;
        }
    }
    const std::uint8_t value = byte_.value_or(0);
    // For example, byte 0xA5 gives status 0xD7 for nibble 5 and 0x27 for nibble A while the line
    // is answered. With no byte ready, the value is 0 and the line is high, which gives 0x8F.
    const std::uint8_t nibble = nibble_ == 0 ? (value & 0x0F) : (value >> 4);
    // The nibble stands on bits 7-4 with bit 7 inverted by the port; bits
    // 2-0 carry nothing the program may use.
    return static_cast<std::uint8_t>(((nibble << 4) ^ 0x80) | (line_high ? 0x08 : 0x00) | 0x07);
}

std::optional<std::vector<std::uint8_t>> read_byte_stream(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the byte-stream file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read the byte-stream file " + path;
        return std::nullopt;
    }
    // Only the name decides the format: a path ending in .txt is parsed as text, and any other
    // file is returned as raw bytes, whatever it holds.
    const bool text = path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
    if (!text) return raw;

    std::vector<std::uint8_t> bytes;
    std::istringstream lines(std::string(raw.begin(), raw.end()));
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const auto colon = word.find(':');
            char* end = nullptr;
            const long value = std::strtol(word.c_str(), &end, 10);
            long count = 1;
            // strtol must have read at least one digit, and the value must fit a byte, so 300 or
            // -1 is refused.
            bool ok = end != word.c_str() && value >= 0 && value <= 255;
            // The VALUE:COUNT form is taken only when the number ends exactly at the colon. For
            // example, 7:3 adds three bytes of 7 and 7:0 adds none, while 7: and 7:x are refused
            // because the count must be whole digits.
            if (ok && colon != std::string::npos && end == word.c_str() + colon) {
                const char* count_text = word.c_str() + colon + 1;
                count = std::strtol(count_text, &end, 10);
                ok = end != count_text && *end == '\0' && count >= 0 && count <= 10'000'000;
            } else {
                // Without a count, the whole word must be the number, so 12x or 1x:2 is refused.
                ok = ok && *end == '\0';
            }
            if (!ok) {
                error = path + ":" + std::to_string(line_number) + ": \"" + word +
                        "\" is not a byte 0 to 255 (or VALUE:COUNT)";
                return std::nullopt;
            }
            bytes.insert(bytes.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(value));
        }
    }
    return bytes;
}

}  // namespace ktr
