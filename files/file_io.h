// Whole files in and out. A save writes a new file next to the old one and
// puts it in the old one's place only once every byte is written, so a save
// that fails loses nothing. A read opens the file for reading only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ktr {

// How a save hands bytes to the file: like write(2), the number written or
// -1 with errno set. Tests give one that fails part way.
using WriteChunk = std::function<long(int fd, const std::uint8_t* data, std::size_t size)>;

// Writes `bytes` as the file `path`. On failure returns false with `error`
// saying why, in words for the user; the file that was there is untouched
// and no new file is left behind. A symbolic link keeps pointing where it
// did: the file it points to is the one replaced. A file the user may not
// write is refused, even where the folder would let it be replaced. A
// file-size limit is a failure like a full disk, not the end of the program.
bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
               const WriteChunk& write_chunk = {});

// The same for a file written a piece at a time (a table longer than memory
// should hold at once): `produce` hands each piece to `put`, which returns
// false once a write has failed, and returns whether it gave every piece.
// The file takes the old one's place only once every piece is written.
using PutBytes = std::function<bool(const std::uint8_t* data, std::size_t size)>;
bool save_file_pieces(const std::string& path, const std::function<bool(const PutBytes& put)>& produce,
                      std::string& error);

// The most a reader takes from a file: more than any trace or defaults file
// holds (a record with the longest note and a block of 20001 positions of
// the widest tags).
inline constexpr std::size_t longest_file = 84 + 65535 + 20001 * 2 * 10 + 2;

// The first `limit` bytes of the file `path` (all of a shorter one), or
// nothing with `error` saying why. Only a regular file is read.
std::optional<std::vector<std::uint8_t>> read_file(const std::string& path, std::string& error,
                                                   std::size_t limit = longest_file);

bool file_exists(const std::string& path);

}  // namespace ktr
