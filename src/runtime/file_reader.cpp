#include "runtime/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return FileReader(std::move(fd));
}

bool FileReader::read(std::string& piece, std::size_t limit) {
  piece.resize(limit);
  std::size_t have = 0;
  // A piece is filled as far as the file goes, so only the last one is short.
  while (have < limit) {
    ssize_t got = ::read(fd_.get(), piece.data() + have, limit - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      piece.clear();
      return false;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  piece.resize(have);
  return true;
}

}  // namespace lexomat
