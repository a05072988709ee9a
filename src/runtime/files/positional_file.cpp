#include "runtime/files/positional_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/console/interrupts.h"
#include "runtime/files/fresh_file.h"
#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

// A copy the kernel cannot make goes through a buffer this large: few system calls for a large
// table, little memory.
constexpr std::uint64_t kCopyBufferBytes = 4 << 20;
// The most the kernel copies at once: a copy of any length hears an interrupt between pieces.
constexpr std::uint64_t kCopyPieceBytes = 16 << 20;

// The name an unnamed file goes by in the error box.
constexpr const char* kUnnamedFileName = "(temporary file)";

int open_unnamed() {
  int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: the C library's temporary file, unlinked at once.
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  return fd;
}

}  // namespace

PositionalFile PositionalFile::create(const std::string& name) {
  PositionalFile file(name);
  for (;;) {
    file.fd_ = create_fresh_file(name, O_RDWR);
    if (file.fd_.is_open()) return file;
    file.fail("create", errno);
  }
}

PositionalFile PositionalFile::open(const std::string& name) {
  PositionalFile file(name);
  for (;;) {
    // A link is never opened for writing (ELOOP): through it the run would write elsewhere.
    file.fd_.reset(::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file.fd_.is_open() &&
        (errno == EACCES || errno == EROFS || errno == EPERM || errno == ELOOP)) {
      file.fd_.reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    }
    if (file.fd_.is_open()) {
      struct stat info {};
      if (::fstat(file.fd_.get(), &info) == 0 && S_ISREG(info.st_mode)) return file;
      file.fd_.reset();
      file.fail("open", EINVAL);  // not a regular file: never read from a FIFO or a device
      continue;
    }
    if (errno != EINTR) file.fail("open", errno);
  }
}

PositionalFile PositionalFile::unnamed() {
  PositionalFile file(kUnnamedFileName);
  for (;;) {
    file.fd_.reset(open_unnamed());
    if (file.fd_.is_open()) return file;
    file.fail("create", errno);
  }
}

void PositionalFile::fail(const char* what, int error) const {
  if (quiet_) throw QuietFailure{};
  // Going on without the operation would leave the file short or wrong: only Retry continues.
  raise_for_retry(RuntimeError::file_failure(what, name_, std::strerror(error)));
}

bool PositionalFile::same_file(const PositionalFile& other) const {
  struct stat mine {};
  struct stat theirs {};
  if (!is_open() || !other.is_open() || ::fstat(fd_.get(), &mine) != 0 ||
      ::fstat(other.fd_.get(), &theirs) != 0) {
    return false;
  }
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

std::uint64_t PositionalFile::size() {
  for (;;) {
    struct stat info {};
    if (::fstat(fd_.get(), &info) == 0) return static_cast<std::uint64_t>(info.st_size);
    fail("read", errno);
  }
}

std::size_t PositionalFile::read_at(char* dst, std::size_t length, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_.get(), dst + done, length - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      fail("read", errno);
    }
  }
  return done;
}

void PositionalFile::copy_from(PositionalFile& source, std::uint64_t source_offset,
                               std::uint64_t length, std::uint64_t offset) {
  std::uint64_t done = 0;
  while (done < length) {
    check_interrupt();
    auto from = static_cast<off_t>(source_offset + done);
    auto to = static_cast<off_t>(offset + done);
    ssize_t n = ::copy_file_range(source.fd_.get(), &from, fd_.get(), &to,
                                  std::min(length - done, kCopyPieceBytes), 0);
    if (n > 0) {
      done += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF) {
      fail("write", errno);
      continue;
    }
    // No copy in the kernel here (or the source ended early): go through a buffer.
    std::string buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kCopyBufferBytes)), '\0');
    std::size_t got = source.read_at(buffer.data(), buffer.size(), source_offset + done);
    if (got == 0) fail("read", EIO);
    write_at(buffer.data(), got, offset + done);
    done += got;
  }
}

void PositionalFile::write_at(const char* src, std::size_t length, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(fd_.get(), src + done, length - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      fail("write", ENOSPC);
    } else if (errno != EINTR) {
      fail("write", errno);
    }
  }
}

void PositionalFile::truncate(std::uint64_t length) {
  while (::ftruncate(fd_.get(), static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) fail("write", errno);
  }
}

void PositionalFile::close() {
  // The descriptor is gone whatever close() says; a failure here means written data may be lost,
  // which Retry cannot mend, so it is reported and ends the run.
  if (int failure = fd_.close(); failure != 0) {
    if (quiet_) throw QuietFailure{};
    raise_fatal(RuntimeError::failed_close(name_, std::strerror(failure)));
  }
}

namespace {

// The position where the extension of the last path component begins, or npos.
std::size_t extension_start(std::string_view name) {
  std::size_t component = name.find_last_of("/\\");
  component = component == std::string_view::npos ? 0 : component + 1;
  std::size_t point = name.rfind('.');
  if (point == std::string_view::npos || point <= component) return std::string_view::npos;
  return point;
}

}  // namespace

std::string with_default_extension(std::string_view name, std::string_view extension) {
  std::string result(name);
  if (extension_start(name) == std::string_view::npos) result += extension;
  return result;
}

std::string with_extension(std::string_view name, std::string_view extension) {
  std::string result(name.substr(0, extension_start(name)));
  result += extension;
  return result;
}

}  // namespace lexomat
