/*
 * Reads a file through one descriptor, never past the size it had when opened: the constructor
 * stores that size in left_, and each read_direct call takes from it. read serves small requests
 * from a 64 KiB buffer filled by refill and hands large ones straight to read_direct. Once left_
 * reaches 0, every later read returns 0.
 */
#include "state/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ktr {
namespace {

constexpr std::size_t buffer_size = 65536;

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        open_error_ = errno;
        return;
    }
    struct stat info {};
    // When fstat fails, the file counts as neither regular nor a folder and left_ stays 0, so
    // nothing is read.
    if (::fstat(fd_, &info) != 0) return;
    regular_ = S_ISREG(info.st_mode);
    folder_ = S_ISDIR(info.st_mode);
    if (regular_) size_ = left_ = static_cast<std::uint64_t>(info.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0) ::close(fd_);
}

void ReadOnlyFile::limit_to(std::uint64_t bytes)
{
    const std::uint64_t buffered = filled_ - at_;
    // The limit counts from the current place, so bytes already buffered count first: with 100
    // buffered, a limit of 30 keeps 30 of them and reads no more from the file.
    if (bytes < buffered) {
        filled_ = at_ + static_cast<std::size_t>(bytes);
        left_ = 0;
    } else {
        left_ = std::min(left_, bytes - buffered);
    }
}

std::size_t ReadOnlyFile::read(std::uint8_t* to, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        if (at_ == filled_) {
            // A large read, or one that takes all that is left, goes
            // straight into its place.
            if (n - got >= buffer_size || n - got >= left_) {
                const std::size_t k = read_direct(to + got, n - got);
                got += k;
                if (k == 0) break;
                continue;
            }
            if (!refill()) break;
        }
        const std::size_t k = std::min(n - got, filled_ - at_);
        std::copy_n(buffer_.get() + at_, k, to + got);
        at_ += k;
        got += k;
    }
    return got;
}

std::size_t ReadOnlyFile::read_direct(std::uint8_t* to, std::size_t n)
{
    while (left_ > 0 && regular_) {
        // At most one read per call, capped at left_; read loops for the rest.
        const ssize_t r = ::read(fd_, to, static_cast<std::size_t>(std::min<std::uint64_t>(n, left_)));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) error_ = errno;
        if (r <= 0) break;
        left_ -= static_cast<std::uint64_t>(r);
        read_any_ = true;
        return static_cast<std::size_t>(r);
    }
    left_ = 0;
    return 0;
}

bool ReadOnlyFile::refill()
{
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(buffer_size);
    at_ = 0;
    filled_ = read_direct(buffer_.get(), buffer_size);
    return filled_ > 0;
}

}  // namespace ktr
