// What reading a sweep recording holds in memory, counted over every
// allocation of the process (operator new is counted here, so this is a
// program of its own): the sweeps it keeps, 16 bytes a sweep beside them and
// a fixed buffer, however short the sweeps are and whatever the file holds
// after them.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapter/sweep_recording.h"

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void count_in(void* p)
{
    const std::size_t now = held += malloc_usable_size(p);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

// Never inlined: a free() seen where operator new's pointer is deleted is
// no mismatch here, as this operator new takes its memory from malloc().
[[gnu::noinline]] void* operator new(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    count_in(p);
    return p;
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    if (!p) return;
    held -= malloc_usable_size(p);
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Bytes = std::vector<std::uint8_t>;

// The most that `f` had allocated at once beyond what was held before it.
template <class F>
std::size_t peak_during(F&& f)
{
    const std::size_t before = held.load();
    peak = before;
    f();
    return peak.load() - before;
}

class TempFile {
public:
    TempFile()
    {
        char name[] = "/tmp/ktr58-recording-memory-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path_ = name;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A recording of `count` sweeps of `length` bytes, followed by `zeros` bytes
// of nothing (a hole in the file: no disk is used for them).
void write_recording(const std::string& path, std::size_t count, std::size_t length, std::size_t zeros)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    const Bytes header = ktr::recording_header_bytes({static_cast<std::int32_t>(length), 0});
    std::fwrite(header.data(), 1, header.size(), f);
    Bytes sweep(length, 40);
    sweep.back() = 0;
    for (std::size_t k = 0; k < count; ++k) {
        sweep[0] = static_cast<std::uint8_t>(1 + k % 200);
        const Bytes record = ktr::sweep_record_bytes(k * 50'000, sweep.data(), sweep.size());
        std::fwrite(record.data(), 1, record.size(), f);
    }
    std::fflush(f);
    const long size = std::ftell(f);
    ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(size + static_cast<long>(zeros))), 0);
    std::fclose(f);
}

TEST(RecordingMemory, ReadingHoldsTheSweepsKeptAndAFixedBufferWhateverTheFileHolds)
{
    // The bound: each byte kept (twice, for the blocks' growth), 16 bytes a
    // sweep and a little for the index's pieces, and a megabyte for the
    // buffer and the rest. A sweep of its own allocation, or the whole file
    // in memory, goes far past it.
    const auto bound = [](std::size_t sweeps, std::size_t bytes) { return 2 * bytes + 18 * sweeps + (1u << 20); };
    const struct {
        const char* what;
        std::size_t sweeps;
        std::size_t length;
        std::size_t damage;  // zero bytes after the last record
    } cases[] = {
        {"a million sweeps of one byte", 1'000'000, 1, 0},
        {"a thousand sweeps of 500 bytes", 1000, 500, 0},
        {"the same followed by 256 MiB of damage", 1000, 500, std::size_t{256} << 20},
    };
    std::vector<std::size_t> peaks;
    for (const auto& c : cases) {
        TempFile file;
        write_recording(file.path(), c.sweeps, c.length, c.damage);
        std::size_t kept = 0;
        std::string error;
        const std::size_t used = peak_during([&] {
            const auto recording = ktr::read_recording(file.path(), error);
            if (recording) kept = recording->sweeps.size();
        });
        EXPECT_EQ(kept, c.sweeps) << c.what << ": " << error;
        EXPECT_LE(used, bound(c.sweeps, c.sweeps * c.length)) << c.what;
        peaks.push_back(used);
    }
    // The damage after the sweeps costs nothing to hold.
    EXPECT_LE(peaks[2], peaks[1] + 4096) << "the whole file " << peaks[1] << ", with damage after it " << peaks[2];
}

}  // namespace
