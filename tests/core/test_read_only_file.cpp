// The one way files are opened for reading: whole or a piece at a time,
// never past the size the file had when opened, and never waiting on what
// is no file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "state/read_only_file.h"

namespace {

class ReadOnlyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/ktr58-read-only-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string dir_;
};

std::vector<std::uint8_t> pattern(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}

// Pieces smaller and larger than the buffer, across its edges, give back
// the file as it is; the last piece is short and the next ones empty.
TEST_F(ReadOnlyFileTest, PiecesOfAnySizeReadTheFileAsItIs)
{
    const auto bytes = pattern(200000);
    const std::string path = write("a.bin", bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65535}, std::size_t{65536},
                                    std::size_t{100000}, std::size_t{300000}}) {
        ktr::ReadOnlyFile file(path);
        ASSERT_TRUE(file.is_regular());
        EXPECT_EQ(file.size(), bytes.size());
        std::vector<std::uint8_t> got;
        std::vector<std::uint8_t> buffer(piece);
        for (;;) {
            const std::size_t n = file.read(buffer.data(), piece);
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
            if (n < piece) break;
        }
        EXPECT_EQ(got, bytes) << "pieces of " << piece;
        EXPECT_EQ(file.read(buffer.data(), piece), 0u);
        EXPECT_EQ(file.error(), 0);
        EXPECT_TRUE(file.read_any());
    }
}

// What is appended after the file was opened is not read; a limit holds
// for the bytes still to come, buffered or not.
TEST_F(ReadOnlyFileTest, NothingPastTheSizeWhenOpenedNorPastALimit)
{
    const auto bytes = pattern(1000);
    const std::string path = write("b.bin", bytes);
    ktr::ReadOnlyFile file(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    std::vector<std::uint8_t> got(2000);
    EXPECT_EQ(file.read(got.data(), got.size()), 1000u);

    ktr::ReadOnlyFile limited(path);
    std::uint8_t first[10];
    ASSERT_EQ(limited.read(first, 10), 10u);  // the rest of the file is buffered now
    limited.limit_to(5);
    EXPECT_EQ(limited.read(got.data(), got.size()), 5u);
    EXPECT_EQ(got[0], bytes[10]);
    EXPECT_EQ(got[4], bytes[14]);
}

// A missing file, a folder and a pipe without a writer: each told apart at
// once, none waited on, none read.
TEST_F(ReadOnlyFileTest, WhatIsNoFileIsToldAtOnce)
{
    const ktr::ReadOnlyFile missing(dir_ + "/none");
    EXPECT_EQ(missing.open_error(), ENOENT);
    EXPECT_FALSE(missing.is_regular());

    ktr::ReadOnlyFile folder(dir_);
    EXPECT_EQ(folder.open_error(), 0);
    EXPECT_TRUE(folder.is_folder());
    EXPECT_FALSE(folder.is_regular());
    std::uint8_t b[4];
    EXPECT_EQ(folder.read(b, 4), 0u);

    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ktr::ReadOnlyFile pipe(fifo);
    EXPECT_EQ(pipe.open_error(), 0);
    EXPECT_FALSE(pipe.is_regular());
    EXPECT_FALSE(pipe.is_folder());
    EXPECT_EQ(pipe.read(b, 4), 0u);
}

}  // namespace
