/*
 * Holds one descriptor to an unnamed read-write file, opened in the working directory with
 * O_TMPFILE or else through the C library's tmpfile(). Every failure goes to fail, which returns
 * only when Retry is chosen and otherwise throws RunAborted, so callers loop to retry. Moves hand
 * over the descriptor and leave -1, which the destructor skips.
 */
#include "runtime/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

constexpr const char* kShownName = "(temporary file)";

int open_unnamed() {
  int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: the C library's temporary file, unlinked at once.
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  // A close-on-exec duplicate keeps the file open after fclose closes the stream's own descriptor;
  // if the duplicate fails, -1 is returned with errno set.
  fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  return fd;
}

}  // namespace

TemporaryFile::TemporaryFile() {
  while ((fd_ = open_unnamed()) < 0) fail("create", errno);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  // Without this check a self-move would close the descriptor it keeps.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TemporaryFile::fail(const char* what, int error) const {
  Recovery choice = raise_error(file_failure_error(what, kShownName, std::strerror(error)));
  if (choice != Recovery::retry) throw RunAborted{};
}

std::size_t TemporaryFile::read_at(char* dst, std::size_t length, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < length) {
    // pread and pwrite leave the descriptor's own offset alone, so the position comes only from
    // the argument.
    ssize_t n = ::pread(fd_, dst + done, length - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      // A zero read means end of file, which yields the short count the header allows.
      break;
    } else if (errno != EINTR) {
      fail("read", errno);
    }
  }
  return done;
}

void TemporaryFile::write_at(const char* src, std::size_t length, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(fd_, src + done, length - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      // A zero-byte write makes no progress, so it is reported as a full device rather than looped
      // on.
      fail("write", ENOSPC);
    } else if (errno != EINTR) {
      fail("write", errno);
    }
  }
}

}  // namespace lexomat
