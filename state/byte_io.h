// Little-endian bytes in and out, as the trace and defaults files and the
// sweep recordings hold them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ktr {

// Appends to a buffer; a file is written in one piece from it.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v), 2); }
    void u16(std::uint16_t v) { put(v, 2); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void u32(std::uint32_t v) { put(v, 4); }
    void i64(std::int64_t v) { put(static_cast<std::uint64_t>(v), 8); }
    void u64(std::uint64_t v) { put(v, 8); }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(bits, 4);
    }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        put(bits, 8);
    }
    void bytes(const std::uint8_t* data, std::size_t n) { out_.insert(out_.end(), data, data + n); }
    // Room for `n` more bytes at the end, to be written through the pointer
    // at once (a block whose size is known before it is encoded).
    std::uint8_t* extend(std::size_t n)
    {
        const std::size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }

private:
    void put(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t>& out_;
};

// Reads from the bytes of a file. A read that would pass the end reads
// nothing, leaves its target as it was and returns false; the position then
// stays at the end.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool i16(std::int16_t& v)
    {
        std::uint64_t bits;
        if (!get(bits, 2)) return false;
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        std::uint64_t bits;
        if (!get(bits, 2)) return false;
        v = static_cast<std::uint16_t>(bits);
        return true;
    }
    bool i32(std::int32_t& v)
    {
        std::uint64_t bits;
        if (!get(bits, 4)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        std::uint64_t bits;
        if (!get(bits, 4)) return false;
        v = static_cast<std::uint32_t>(bits);
        return true;
    }
    bool i64(std::int64_t& v)
    {
        std::uint64_t bits;
        if (!get(bits, 8)) return false;
        v = static_cast<std::int64_t>(bits);
        return true;
    }
    bool u64(std::uint64_t& v) { return get(v, 8); }
    bool f32(float& v)
    {
        std::uint64_t bits;
        if (!get(bits, 4)) return false;
        const auto b = static_cast<std::uint32_t>(bits);
        std::memcpy(&v, &b, 4);
        return true;
    }
    bool f64(double& v)
    {
        std::uint64_t bits;
        if (!get(bits, 8)) return false;
        std::memcpy(&v, &bits, 8);
        return true;
    }
    // Up to n bytes: what is left of them when the end comes first.
    std::string_view bytes(std::size_t n)
    {
        const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
        if (k < n) ran_out_ = true;
        const std::string_view v(reinterpret_cast<const char*>(data_ + pos_), k);
        pos_ += k;
        return v;
    }
    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ >= size_; }
    // Whether a read asked for more than was left: the data was cut short.
    bool ran_out() const { return ran_out_; }

private:
    bool get(std::uint64_t& v, int n)
    {
        if (size_ - pos_ < static_cast<std::size_t>(n)) {
            pos_ = size_;
            ran_out_ = true;
            return false;
        }
        if constexpr (std::endian::native == std::endian::little) {
            // A block is tens of thousands of values: one copy a value.
            v = 0;
            std::memcpy(&v, data_ + pos_, static_cast<std::size_t>(n));
        } else {
            v = 0;
            for (int i = 0; i < n; ++i)
                v |= static_cast<std::uint64_t>(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        }
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ran_out_ = false;
};

}  // namespace ktr
