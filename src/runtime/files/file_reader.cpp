#include "runtime/files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lexomat {

std::optional<FileReader> FileReader::open(const std::string& name) {
  // The system would see a name holding a NUL byte only up to that byte, and so open another file.
  if (name.find('\0') != std::string::npos) return std::nullopt;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.is_open()) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileReader(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

std::optional<FileReader> FileReader::open_listed_regular(const std::string& name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  // O_NOFOLLOW: a link put in the file's place since the listing is refused, and the caller's
  // open() then tells what it leads to. O_NONBLOCK as in open().
  FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.is_open()) return std::nullopt;
  return FileReader(std::move(fd), std::nullopt);
}

bool FileReader::read(std::string& piece, std::size_t limit) {
  piece.resize(next_read_size(limit));
  const std::optional<std::size_t> got = read(piece.data(), limit);
  piece.resize(got.value_or(0));
  return got.has_value();
}

std::size_t FileReader::next_read_size(std::size_t limit) const {
  if (at_end_) return 0;
  // Room for one byte more than the file holds, so that the room is never sized (and filled)
  // far beyond the bytes it will hold. A file that holds more than its size said (it grows, or
  // its size says nothing, as in /proc) is read on in pieces.
  if (size_ && *size_ > offset_)
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit, *size_ - offset_ + 1));
  return offset_ == 0 ? std::min(limit, kFirstPieceSize) : limit;
}

std::optional<std::size_t> FileReader::read(char* room, std::size_t limit) {
  const std::size_t ask = next_read_size(limit);
  std::size_t have = 0;
  while (have < ask) {
    ssize_t got = ::read(fd_.get(), room + have, ask - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    // Only a read that gives nothing is the end: a read may stop short anywhere in a file
    // (a network or user-space file system, a file of /proc mounted in the directory).
    if (got == 0) {
      at_end_ = true;
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  offset_ += have;
  return have;
}

}  // namespace lexomat
