// A file opened for reading only, without waiting on a device or a pipe (a
// fifo without a writer would hold the window), and read never past the
// size it had when opened: a file still being written is read as far as it
// was. Trace and defaults files are read whole through it, recordings a
// piece at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ktr {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The error number of a file that could not be opened (0 when open).
    int open_error() const { return open_error_; }
    // Opened, and a regular file (not a folder, a device or a pipe).
    bool is_regular() const { return regular_; }
    bool is_folder() const { return folder_; }
    // Its size when opened.
    std::uint64_t size() const { return size_; }
    // Reads no more than `bytes` from now on.
    void limit_to(std::uint64_t bytes);

    // Up to `n` bytes into `to`; fewer at the end, or where a read failed
    // (error() then tells why, and nothing more is read).
    std::size_t read(std::uint8_t* to, std::size_t n);
    int error() const { return error_; }
    // Whether any byte was read.
    bool read_any() const { return read_any_; }

private:
    bool refill();
    std::size_t read_direct(std::uint8_t* to, std::size_t n);

    int fd_ = -1;
    int open_error_ = 0;
    bool regular_ = false;
    bool folder_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t left_ = 0;
    // A buffer for small reads, made at the first.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    int error_ = 0;
    bool read_any_ = false;
};

}  // namespace ktr
