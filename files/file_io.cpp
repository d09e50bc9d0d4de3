#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "state/file_size_limit.h"
#include "state/read_only_file.h"

namespace ktr {
namespace {

std::string reason(int error_number)
{
    switch (error_number) {
    case ENOENT: return "the folder does not exist";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case EISDIR: return "it is a folder";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file would pass the largest file this user may write";
    case ELOOP: return "its symbolic links go round in a loop";
    default: return std::strerror(error_number);
    }
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name stands for: a symbolic link is followed (through a
// chain of them) to the file it points to, which the save then replaces,
// keeping the link. Nothing when the chain goes round.
std::optional<std::string> followed_links(const std::string& path)
{
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(name.c_str(), target, sizeof target - 1);
        if (n < 0) return name;
        target[n] = '\0';
        name = target[0] == '/' ? std::string(target) : folder_of(name) + "/" + target;
    }
    return std::nullopt;
}

template <class Failed>
bool save_file_to(const std::string& path, const std::function<bool(const PutBytes&)>& produce,
                  const WriteChunk& write_chunk, const Failed& failed)
{
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return failed(EISDIR);
    // The new file is renamed over the old one, which the folder's
    // permission alone allows: a file the user may not write (read-only,
    // someone else's) is refused as a write into it would be.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);
    // The folder is held open, so that the new file is cleaned up in it even
    // when the folder is moved while the save runs.
    const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failed(errno);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int e = errno;
        ::close(folder);
        return failed(e);
    }
    const std::string temporary_name = temporary.substr(temporary.find_last_of('/') + 1);
    const auto give_up = [&](int error_number, bool file_open) {
        if (file_open) ::close(fd);
        ::unlinkat(folder, temporary_name.c_str(), 0);
        ::close(folder);
        return failed(error_number);
    };
    int write_error = 0;
    const PutBytes put = [&](const std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (write_error == 0 && done < size) {
            const long n = write_chunk ? write_chunk(fd, data + done, size - done)
                                       : static_cast<long>(::write(fd, data + done, size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) write_error = n < 0 ? errno : ENOSPC;
            else done += static_cast<std::size_t>(n);
        }
        return write_error == 0;
    };
    const bool produced = produce(put);
    if (write_error != 0) return give_up(write_error, true);
    if (!produced) return give_up(EIO, true);
    // The new file keeps the old one's permissions, or the usual ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, existing.st_mode ? (existing.st_mode & 07777) : (0666 & ~mask));
    if (::fsync(fd) != 0) return give_up(errno, true);
    if (::close(fd) != 0) return give_up(errno, false);
    // By the name asked for: a folder moved meanwhile is no longer where the
    // file was to go, and the save fails.
    if (::rename(temporary.c_str(), path.c_str()) != 0) return give_up(errno, false);
    // The rename itself reaches the disk with the folder.
    ::fsync(folder);
    ::close(folder);
    return true;
}

// Every save: a message that names the file, a size limit told as a
// failure, and the links followed to the file they point to.
bool save_pieces(const std::string& path, const std::function<bool(const PutBytes&)>& produce,
                 const WriteChunk& write_chunk, std::string& error)
{
    error.clear();
    const auto failed = [&](int error_number) {
        error = "Cannot save " + path + ": " + reason(error_number) + ".";
        return false;
    };
    const FileSizeLimitAsError file_size_limit;
    const std::optional<std::string> target = followed_links(path);
    if (!target) return failed(ELOOP);
    return save_file_to(*target, produce, write_chunk, failed);
}

}  // namespace

bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
               const WriteChunk& write_chunk)
{
    return save_pieces(
        path, [&](const PutBytes& put) { return put(bytes.data(), bytes.size()); }, write_chunk, error);
}

bool save_file_pieces(const std::string& path, const std::function<bool(const PutBytes& put)>& produce,
                      std::string& error)
{
    return save_pieces(path, produce, {}, error);
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path, std::string& error, std::size_t limit)
{
    error.clear();
    ReadOnlyFile file(path);
    if (const int e = file.open_error(); e != 0) {
        error = "Cannot open " + path + ": " + (e == ENOENT ? std::string("no such file") : reason(e)) + ".";
        return std::nullopt;
    }
    if (!file.is_regular()) {
        error = "Cannot open " + path + ": " + (file.is_folder() ? "it is a folder" : "it is not a file") + ".";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(limit, file.size())));
    const std::size_t done = file.read(bytes.data(), bytes.size());
    if (file.error() != 0) {
        error = "Cannot read " + path + ": " + reason(file.error()) + ".";
        return std::nullopt;
    }
    bytes.resize(done);
    return bytes;
}

bool file_exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace ktr
