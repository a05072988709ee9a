// A regular file read from its start to its end in pieces, so that a file of any size is handled
// in bounded memory. Its end is where a read gives nothing: a read that stops short is no end,
// whatever the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "runtime/files/file_descriptor.h"

namespace lexomat {

class FileReader {
 public:
  static constexpr std::size_t kPieceSize = 1 << 20;

  // Opens the file for reading in binary mode; nothing when it cannot be opened or is not a
  // regular file (a directory, a FIFO or a device is never read, so nothing blocks on it).
  static std::optional<FileReader> open(const std::string& name);
  // Opens a file that a reading of its directory has just shown to be a regular file: no link is
  // followed and the file is not examined, which saves a system call a file. Nothing when it
  // cannot be opened so: the caller then opens it with open(), which tells what it is now.
  static std::optional<FileReader> open_listed_regular(const std::string& name);

  // Replaces `piece` with the next bytes of the file, at most `limit` of them; an empty piece
  // means the end of the file. False when the file cannot be read.
  bool read(std::string& piece, std::size_t limit = kPieceSize);

  // The same into memory the caller holds: the room the next read takes (at most `limit`, one
  // byte more than the file still holds by its size, 0 once its end has been seen), then the
  // read into that room, which says how many bytes came (none: the end) or nothing when the file
  // cannot be read.
  std::size_t next_read_size(std::size_t limit = kPieceSize) const;
  std::optional<std::size_t> read(char* room, std::size_t limit = kPieceSize);

 private:
  // A size unknown: the first read takes a piece this large, enough for most documents whole.
  static constexpr std::size_t kFirstPieceSize = 1 << 16;

  FileReader(FileDescriptor fd, std::optional<std::uint64_t> size)
      : fd_(std::move(fd)), size_(size) {}
  FileDescriptor fd_;
  // As the file was opened; a file that grows is read on to its new end. Unknown for a listed
  // regular file.
  std::optional<std::uint64_t> size_;
  std::uint64_t offset_ = 0;
  bool at_end_ = false;
};

}  // namespace lexomat
