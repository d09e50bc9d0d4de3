// Saving and reading whole files: a save that fails part way, into a folder
// that is gone or closed, or onto a folder's name leaves the old file as it
// was and no temporary file beside it; reading takes regular files only and
// never waits on a fifo.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "files/file_io.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The byte values step by 7 from seed, wrapping modulo 256. For example, seed 0x31 gives 0x31,
// 0x38, 0x3F and so on. Files of different size or seed then differ, so a mixed or truncated file
// is caught.
Bytes pattern(std::size_t size, std::uint8_t seed)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// Writes the bytes with the standard streams, truncating what was there, so the setup does not
// rely on the code under test.
void put(const fs::path& p, const Bytes& b)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Reads the whole file through stream iterators. A file that cannot be opened reads as no bytes.
Bytes contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names are sorted, so comparisons do not depend on the order in which the folder lists them.
// A temporary file left behind shows up as an extra name.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// If stat fails, info stays zeroed and the mode reads 0. The mask 07777 keeps the permission,
// setuid, setgid and sticky bits and drops the file type.
mode_t mode_of(const fs::path& p)
{
    struct stat info {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 07777;
}

// A WriteChunk that writes at most `chunk` bytes a call and fails with
// `error_number` once `k` bytes are written, as a disk that fills up does.
ktr::WriteChunk failing_after(std::size_t k, int error_number, std::size_t chunk = static_cast<std::size_t>(-1))
{
    // The counter is shared, so every copy of the returned WriteChunk adds to one total.
    auto written = std::make_shared<std::size_t>(0);
    return [=](int fd, const std::uint8_t* data, std::size_t size) -> long {
        // Once k bytes are in, each call fails the way write(2) does: -1 with errno set.
        if (*written >= k) {
            errno = error_number;
            return -1;
        }
        // The call is clamped by the request, the room left before k and the chunk. For example,
        // with k=100 and chunk=7, fourteen calls write 7 bytes each (98 in all), the fifteenth
        // writes 2, and the next call fails.
        const std::size_t n = std::min({size, k - *written, chunk});
        const ssize_t done = ::write(fd, data, n);
        // A failed or zero write is passed on without being counted.
        if (done > 0) *written += static_cast<std::size_t>(done);
        return static_cast<long>(done);
    };
}

// Every test works in a folder of its own, removed afterwards.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place. That is why the string's own writable buffer is
        // passed, and afterwards it holds the path of the folder made.
        std::string name = (fs::temp_directory_path() / "ktr58-file-io-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        std::error_code ec;
        // Owner rights are added back to every folder first, since some tests take away write or
        // search rights and remove_all could not empty such a folder. The error_code overloads
        // keep TearDown from throwing.
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Returns a path inside the test's folder as a string, the form passed to save_file and shown
    // in the error messages.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    // The old and new contents differ in both size and seed, so a file that is half replaced or
    // cut short matches neither.
    const Bytes old_bytes = pattern(2004, 0x31);
    const Bytes new_bytes = pattern(4092, 0x90);
};

// ------------------------------------------------------------ save faults

TEST_F(FileIo, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary)
{
    // Pairs each errno with the words the error message must then contain. For EIO, those words
    // are whatever strerror gives.
    struct Failure {
        int error_number;
        std::string reason;
    };
    const Failure failures[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk quota is used up"},
        {EIO, std::strerror(EIO)},
    };
    // The failure comes before any byte, after one or two bytes, part way through, exactly at the
    // old file's 2004 bytes, or one byte short of the new file's 4092.
    const std::size_t after[] = {0, 1, 2, 100, 2004, 4091};
    // -1 as a size_t is the largest value, so the whole request goes in one call. A chunk of 7
    // forces many short writes before the failure.
    const std::size_t chunks[] = {static_cast<std::size_t>(-1), 7};
    const std::string target = path("trace.trc");
    for (const Failure& f : failures) {
        for (std::size_t k : after) {
            for (std::size_t chunk : chunks) {
                SCOPED_TRACE("fails after " + std::to_string(k) + " bytes, " + f.reason + ", chunk " + std::to_string(chunk));
                // The old file is put back each round, since every failing save must leave it as
                // it was.
                put(target, old_bytes);
                std::string error;
                EXPECT_FALSE(ktr::save_file(target, new_bytes, error, failing_after(k, f.error_number, chunk)));
                EXPECT_EQ(contents(target), old_bytes);
                EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
                // The message must name both the file and the reason.
                EXPECT_NE(error.find(target), std::string::npos) << error;
                EXPECT_NE(error.find(f.reason), std::string::npos) << error;
            }
        }
    }
}

TEST_F(FileIo, AFailedFirstSaveLeavesNothing)
{
    const std::string target = path("new.trc");
    std::string error;
    // With no old file there, a failed save must leave the folder empty: neither a partial target
    // nor a temporary file.
    EXPECT_FALSE(ktr::save_file(target, new_bytes, error, failing_after(10, ENOSPC)));
    EXPECT_TRUE(names_in(dir).empty());
    EXPECT_FALSE(ktr::file_exists(target));
}

TEST_F(FileIo, AWriteThatWritesNothingCountsAsAFullDisk)
{
    const std::string target = path("trace.trc");
    put(target, old_bytes);
    std::string error;
    // Returns 0 without an error, a write that makes no progress. The save must stop and report a
    // full disk, not try again without end.
    const ktr::WriteChunk stuck = [](int, const std::uint8_t*, std::size_t) -> long { return 0; };
    EXPECT_FALSE(ktr::save_file(target, new_bytes, error, stuck));
    EXPECT_EQ(contents(target), old_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
    EXPECT_EQ(error, "Cannot save " + target + ": the disk is full.");
}

TEST_F(FileIo, ShortWritesAndInterruptionsStillSaveEveryByte)
{
    const std::string target = path("trace.trc");
    put(target, old_bytes);
    auto calls = std::make_shared<int>(0);
    const ktr::WriteChunk hesitant = [calls](int fd, const std::uint8_t* data, std::size_t size) -> long {
        // Calls 1, 6, 11 and so on fail with EINTR, and the others write at most 3 bytes. The save
        // must retry the interrupted calls and carry on after each short write until all 4092
        // bytes are in.
        if (++*calls % 5 == 1) {
            errno = EINTR;
            return -1;
        }
        return static_cast<long>(::write(fd, data, std::min<std::size_t>(size, 3)));
    };
    std::string error;
    EXPECT_TRUE(ktr::save_file(target, new_bytes, error, hesitant)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(contents(target), new_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
}

TEST_F(FileIo, AFolderThatDoesNotExist)
{
    struct Case {
        const char* label;
        std::string target;
    };
    // The folder existed and is removed before the save, so it stands for a folder chosen and then
    // gone.
    fs::create_directory(dir / "gone");
    fs::remove(dir / "gone");  // chosen, then removed before the save
    const Case cases[] = {
        {"never there", path("no/such/folder/trace.trc")},
        {"removed", path("gone/trace.trc")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ktr::save_file(c.target, new_bytes, error)) << c.label;
        // Both cases give the same message, and nothing at all is made inside the test's folder.
        EXPECT_EQ(error, "Cannot save " + c.target + ": the folder does not exist.") << c.label;
        EXPECT_TRUE(names_in(dir).empty()) << c.label;
    }
}

// The folder is moved away (a stick pulled, another program) after the
// temporary file was made in it.
class FileIoMovedFolder : public FileIo {
protected:
    bool save_while_moving(std::string& error)
    {
        // The first write call renames traces to moved. By then the save has already opened its
        // file inside that folder.
        target = path("traces/trace.trc");
        moved = dir / "moved";
        fs::create_directory(dir / "traces");
        put(target, old_bytes);
        const ktr::WriteChunk move_folder = [this](int fd, const std::uint8_t* data, std::size_t size) -> long {
            // The existence check makes the rename happen on the first call only.
            if (!fs::exists(moved)) fs::rename(dir / "traces", moved);
            return static_cast<long>(::write(fd, data, size));
        };
        return ktr::save_file(target, new_bytes, error, move_folder);
    }
    std::string target;
    fs::path moved;
};

TEST_F(FileIoMovedFolder, TheOldFileKeepsItsBytesAndNoTemporaryIsLeft)
{
    std::string error;
    EXPECT_FALSE(save_while_moving(error));
    EXPECT_EQ(error, "Cannot save " + target + ": the folder does not exist.");
    // The old file is found under the folder's new name, still with its old bytes.
    EXPECT_EQ(contents(moved / "trace.trc"), old_bytes);
    // Only the moved folder is left: nothing is made again under the old name traces.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"moved"});
    EXPECT_EQ(names_in(moved), std::vector<std::string>{"trace.trc"}) << "the temporary file is removed in the moved folder";
}

// Runs `body` as a user without privileges: in a child process that drops
// to nobody when the tests run as root (as CI does), where permissions would
// not stop a write. The folder given is handed to that user first. What the
// body returns is empty when all held, else what went wrong.
std::string as_unprivileged_user(const fs::path& folder, const std::function<std::string()>& body)
{
    // The account named nobody, used as both the user and the group the child drops to.
    constexpr uid_t nobody = 65534;
    // A process that is not root is already bound by permissions, so the body runs right here.
    if (::geteuid() != 0) return body();
    // The child, once it is nobody, must own the folder, so that the body may change its
    // permissions.
    if (::chown(folder.c_str(), nobody, nobody) != 0) return "cannot hand the folder over";
    // The test's own folder above it is passed through.
    fs::permissions(folder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    int out[2];
    // The pipe carries the body's string from the child back to the parent.
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // This default reaches the parent if any of the three calls fails.
        std::string said = "cannot drop privileges";
        try {
            // setgroups drops root's extra groups first. setgid has to come before setuid, because
            // once the user is no longer root the group can no longer be changed.
            if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0) said = body();
        } catch (const std::exception& e) {
            // An exception from the body is sent back as its text, so it never escapes the forked
            // child.
            said = e.what();
        }
        const ssize_t written = ::write(out[1], said.data(), said.size());
        static_cast<void>(written);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    // Reads until end of file. That comes when the child exits and its write end closes, which is
    // why the parent closed its own copy first.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child ended without calling _exit, for example by a signal, so its string may be
    // incomplete.
    if (!WIFEXITED(status)) return "the unprivileged check did not finish";
    // The exit status is always 0 and is not checked; the string alone carries the outcome.
    return said;
}

TEST_F(FileIo, AFolderWithoutWritePermission)
{
    fs::create_directory(dir / "closed");
    const std::string target = path("closed/trace.trc");
    put(target, old_bytes);
    const Bytes old = old_bytes;
    const Bytes replacement = new_bytes;
    const std::string said = as_unprivileged_user(dir / "closed", [&]() -> std::string {
        // Runs as the folder's owner and leaves read and search but no write, so nothing new can
        // be made in the folder.
        fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        if (ktr::save_file(target, replacement, error)) return "the save went through";
        // The message must match exactly: a permission error, not a report about a full disk or a
        // missing folder.
        if (error != "Cannot save " + target + ": permission denied.") return "said: " + error;
        if (contents(target) != old) return "the old file changed";
        // The folder must still hold only the old file.
        if (names_in(dir / "closed") != std::vector<std::string>{"trace.trc"}) return "a file was left beside it";
        return {};
    });
    EXPECT_EQ(said, "");
}

// The folder lets the user replace any file in it, but a file the user may
// not write (read-only, or someone else's) is refused and stays.
TEST_F(FileIo, AFileTheUserMayNotWriteIsNotReplaced)
{
    fs::create_directory(dir / "mine");
    put(dir / "mine" / "read-only.trc", old_bytes);
    ::chmod((dir / "mine" / "read-only.trc").c_str(), 0444);
    std::vector<std::string> names{"read-only.trc"};
    // As root, a second file is added that belongs to root and has mode 0644, so nobody may read
    // it but not write it.
    if (::geteuid() == 0) {
        // Root's, in the folder the unprivileged user is given.
        put(dir / "mine" / "theirs.trc", old_bytes);
        ::chmod((dir / "mine" / "theirs.trc").c_str(), 0644);
        names.push_back("theirs.trc");
    }
    const std::string said = as_unprivileged_user(dir / "mine", [&]() -> std::string {
        if (::geteuid() != 0 && names.size() == 2) return "";
        for (const std::string& name : names) {
            const std::string target = path("mine/" + name);
            std::string error;
            // Each file must be refused, say so, and keep its old bytes.
            if (ktr::save_file(target, new_bytes, error)) return name + ": the save went through";
            if (error != "Cannot save " + target + ": permission denied.") return name + " said: " + error;
            if (contents(target) != old_bytes) return name + ": the old file changed";
        }
        // The sorted names must equal the list exactly, which also shows that no temporary file is
        // left.
        if (names_in(dir / "mine") != names) return "a file was left beside them";
        return {};
    });
    EXPECT_EQ(said, "");
    // Where the user may write, the same save goes through.
    std::string error;
    ::chmod((dir / "mine" / "read-only.trc").c_str(), 0644);
    // After the test process makes the file writable, the same save succeeds, so the refusal came
    // from the file's mode.
    EXPECT_TRUE(ktr::save_file(path("mine/read-only.trc"), new_bytes, error)) << error;
}

TEST_F(FileIo, ANameThatIsAFolder)
{
    // A folder with a file inside stands where the target file would be.
    fs::create_directory(dir / "trace.trc");
    put(dir / "trace.trc" / "inside", old_bytes);
    const std::string target = path("trace.trc");
    std::string error;
    EXPECT_FALSE(ktr::save_file(target, new_bytes, error));
    EXPECT_EQ(error, "Cannot save " + target + ": it is a folder.");
    // The folder, its contents and the test folder's listing are all left as they were.
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(contents(dir / "trace.trc" / "inside"), old_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
    EXPECT_EQ(names_in(target), std::vector<std::string>{"inside"});
}

// ------------------------------------------------------------ good saves

TEST_F(FileIo, ASaveReplacesTheOldFileAndKeepsItsPermissions)
{
    // The replacement must carry over each old file's mode, including execute bits and group or
    // world write.
    const mode_t modes[] = {0600, 0640, 0644, 0664, 0700, 0755};
    for (mode_t mode : modes) {
        const std::string target = path("trace-" + std::to_string(mode) + ".trc");
        put(target, old_bytes);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        std::string error;
        EXPECT_TRUE(ktr::save_file(target, new_bytes, error)) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(contents(target), new_bytes);
        // std::oct prints a wrong mode in octal, so it can be compared with the list above.
        EXPECT_EQ(mode_of(target), mode) << std::oct << mode;
    }
    // One file per mode and nothing else.
    EXPECT_EQ(names_in(dir).size(), std::size(modes)) << "no temporary file left";
}

TEST_F(FileIo, ANewFileGetsTheUsualPermissions)
{
    // A new file made with the usual 0666 under umask 027 gets 0666 & ~027 = 0640. The old mask is
    // restored straight after the save.
    const mode_t before = ::umask(027);
    const std::string target = path("new.trc");
    std::string error;
    EXPECT_TRUE(ktr::save_file(target, new_bytes, error)) << error;
    ::umask(before);
    EXPECT_EQ(contents(target), new_bytes);
    EXPECT_EQ(mode_of(target), static_cast<mode_t>(0640));
}

TEST_F(FileIo, ALongerOrShorterOrEmptyFileReplacesTheOldOneWhole)
{
    // Empty, 1, 100 and 100000 bytes, shorter and longer than the old 2004. No tail of a longer
    // earlier file may survive a shorter save.
    const Bytes sizes[] = {Bytes{}, pattern(1, 1), pattern(100, 2), pattern(100000, 3)};
    const std::string target = path("trace.trc");
    put(target, old_bytes);
    for (const Bytes& b : sizes) {
        std::string error;
        EXPECT_TRUE(ktr::save_file(target, b, error)) << error;
        EXPECT_EQ(contents(target), b) << b.size() << " bytes";
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
}

// ---------------------------------------------------------------- reading

TEST_F(FileIo, ReadingWhatIsNoFile)
{
    fs::create_directory(dir / "folder");
    struct Case {
        std::string target;
        std::string reason;
    };
    // A missing file and a missing folder give the same reason, and a folder gets a reason of its
    // own.
    const Case cases[] = {
        {path("missing.trc"), "no such file"},
        {path("no/such/folder/x.trc"), "no such file"},
        {path("folder"), "it is a folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ktr::read_file(c.target, error).has_value()) << c.target;
        EXPECT_EQ(error, "Cannot open " + c.target + ": " + c.reason + ".");
    }
}

TEST_F(FileIo, AFifoIsRefusedAtOnce)
{
    const std::string fifo = path("pipe.trc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    // read_file runs in another thread, so an open that blocks on the fifo can be timed out
    // instead of hanging the test.
    auto reading = std::async(std::launch::async, [&] {
        std::string error;
        auto bytes = ktr::read_file(fifo, error);
        return std::make_pair(bytes.has_value(), error);
    });
    if (reading.wait_for(5s) != std::future_status::ready) {
        // Let the stuck reader go before failing: a writer opens and leaves.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        reading.wait();
        FAIL() << "read_file waited on a fifo without a writer";
    }
    const auto [read, error] = reading.get();
    // Finishing within one second counts as refusing at once, far below the 5 s wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "Cannot open " + fifo + ": it is not a file.");
}

TEST_F(FileIo, ReadsUpToTheLimit)
{
    struct Case {
        std::size_t size;
        std::size_t limit;
        std::size_t read;
    };
    // Files longer than the limit are cut to it, not refused. For example, 1000 bytes with a limit
    // of 100 give the first 100, and a limit of 0 gives no bytes.
    const Case cases[] = {
        {0, ktr::longest_file, 0},
        {1, ktr::longest_file, 1},
        {4092, ktr::longest_file, 4092},
        {1000, 100, 100},
        {100, 100, 100},
        {99, 100, 99},
        {1000, 0, 0},
        {ktr::longest_file, ktr::longest_file, ktr::longest_file},
        {ktr::longest_file + 1000, ktr::longest_file, ktr::longest_file},
    };
    for (const Case& c : cases) {
        const std::string target = path("file-" + std::to_string(c.size) + "-" + std::to_string(c.limit));
        const Bytes whole = pattern(c.size, 0x42);
        put(target, whole);
        // The error starts out non-empty, so the check below shows that a successful read clears
        // it.
        std::string error = "not cleared";
        // The default is used for the longest_file cases, which shows that a read with no limit
        // given stops at longest_file.
        const auto bytes = c.limit == ktr::longest_file ? ktr::read_file(target, error) : ktr::read_file(target, error, c.limit);
        ASSERT_TRUE(bytes.has_value()) << target << ": " << error;
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_EQ(*bytes, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.read)))
            << c.size << " bytes, limit " << c.limit;
    }
}

TEST_F(FileIo, AnEmptyFileReadsAsNoBytes)
{
    const std::string target = path("empty.trc");
    // Putting no bytes makes a file of length zero.
    put(target, {});
    std::string error;
    const auto bytes = ktr::read_file(target, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_TRUE(bytes->empty());
    EXPECT_TRUE(error.empty());
}

TEST_F(FileIo, WhatASaveWroteReadsBack)
{
    const std::string target = path("trace.trc");
    std::string error;
    ASSERT_TRUE(ktr::save_file(target, new_bytes, error)) << error;
    const auto bytes = ktr::read_file(target, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(*bytes, new_bytes);
    EXPECT_TRUE(ktr::file_exists(target));
    // file_exists is false for a name never saved.
    EXPECT_FALSE(ktr::file_exists(path("other.trc")));
}

}  // namespace

// ------------------------------------------------------------ links and limits

namespace {

TEST_F(FileIo, ASaveThroughALinkReplacesWhatItPointsToAndKeepsTheLink)
{
    fs::create_directory(dir / "data");
    put(dir / "data" / "trace.trc", old_bytes);
    // The target is relative, so it is resolved from the link's own folder, dir.
    fs::create_symlink("data/trace.trc", dir / "link.trc");      // relative
    fs::create_symlink(dir / "link.trc", dir / "chain.trc");       // a link to a link
    std::string error;
    // The link stays a link, the file it points to gets the new bytes, and no temporary file is
    // left beside that file.
    ASSERT_TRUE(ktr::save_file(path("link.trc"), new_bytes, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.trc"));
    EXPECT_EQ(contents(dir / "data" / "trace.trc"), new_bytes);
    EXPECT_EQ(names_in(dir / "data"), std::vector<std::string>{"trace.trc"});

    // Two levels of link are followed, and both links stay links.
    ASSERT_TRUE(ktr::save_file(path("chain.trc"), old_bytes, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "chain.trc"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.trc"));
    EXPECT_EQ(contents(dir / "data" / "trace.trc"), old_bytes);

    // A link to a file not there yet makes that file.
    fs::create_symlink("data/new.trc", dir / "ahead.trc");
    ASSERT_TRUE(ktr::save_file(path("ahead.trc"), new_bytes, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "ahead.trc"));
    EXPECT_EQ(contents(dir / "data" / "new.trc"), new_bytes);

    // Links that go round are refused.
    fs::create_symlink("round2.trc", dir / "round1.trc");
    fs::create_symlink("round1.trc", dir / "round2.trc");
    // Links that point at each other are refused with their own message instead of being followed
    // for ever.
    EXPECT_FALSE(ktr::save_file(path("round1.trc"), new_bytes, error));
    EXPECT_EQ(error, "Cannot save " + path("round1.trc") + ": its symbolic links go round in a loop.");
    fs::remove(dir / "round1.trc");
    fs::remove(dir / "round2.trc");
}

TEST_F(FileIo, AFileSizeLimitIsAFailedSaveNotTheEndOfTheProgram)
{
    const std::string target = path("trace.trc");
    put(target, old_bytes);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // The old file fits under 3000 bytes and the new 4092 does not. The write that crosses the
    // limit is cut short, and the next one fails, raising SIGXFSZ, whose default action would end
    // the process.
    small.rlim_cur = 3000;  // between the old file's size and the new one's
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = ktr::save_file(target, new_bytes, error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Cannot save " + target + ": the file would pass the largest file this user may write.");
    EXPECT_EQ(contents(target), old_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"trace.trc"});
    // The program goes on as before: the signal is back as it was.
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    // The save must leave SIGXFSZ at its default action once it is done.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A file written a piece at a time: every piece in order when all goes
// well; a write that fails in the middle (a size limit for a full disk), or
// a producer that gives up, leaves the old file and no temporary, and the
// pieces after the failed write are not asked for.
TEST_F(FileIo, AFileWrittenInPiecesReplacesTheOldOneOnlyWhenWhole)
{
    const std::string target = path("table.csv");
    put(target, old_bytes);
    // Makes a producer that hands count pieces of 1000 'x' to put, with asked counting the pieces
    // started. With give_up_half_way it returns false once asked passes count/2; for 5, that is on
    // the third piece.
    const auto pieces = [](int count, int& asked, bool give_up_half_way) {
        return [count, &asked, give_up_half_way](const ktr::PutBytes& put) {
            const std::vector<std::uint8_t> piece(1000, 'x');
            for (asked = 0; asked < count;) {
                ++asked;
                if (give_up_half_way && asked > count / 2) return false;
                // A false from put stops the producer at once, so no piece is asked for after a
                // failed write.
                if (!put(piece.data(), piece.size())) return false;
            }
            return true;
        };
    };
    std::string error;
    int asked = 0;
    ASSERT_TRUE(ktr::save_file_pieces(target, pieces(5, asked, false), error)) << error;
    EXPECT_EQ(contents(target), std::vector<std::uint8_t>(5000, 'x'));

    put(target, old_bytes);
    // When the producer gives up, the save fails and the old file stays, with no temporary file
    // beside it.
    EXPECT_FALSE(ktr::save_file_pieces(target, pieces(5, asked, true), error));
    EXPECT_EQ(contents(target), old_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"table.csv"});

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // Two pieces, 2000 bytes, fit. The third is cut at 500 bytes and fails, so asked ends at 3 and
    // never reaches 4.
    small.rlim_cur = 2500;  // room for two pieces and a half
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = ktr::save_file_pieces(target, pieces(100, asked, false), error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
    EXPECT_EQ(asked, 3) << "nothing asked for after the failed write";
    EXPECT_EQ(error, "Cannot save " + target + ": the file would pass the largest file this user may write.");
    EXPECT_EQ(contents(target), old_bytes);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"table.csv"});
}

}  // namespace
