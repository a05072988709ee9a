#include "runtime/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "runtime/files/file_descriptor.h"

namespace lexomat {
namespace {

constexpr std::string_view kRefusal =
    "Another lexomat run is working in this directory: this run is refused. Try again when it "
    "has ended.\n";

// Whether standard output and standard error are one file (a terminal, or `2>&1`): the refusal
// is then written once.
bool same_output() {
  struct stat out {};
  struct stat err {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

}  // namespace

bool take_working_directory() {
  FileDescriptor directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.is_open()) return true;
  for (;;) {
    if (::flock(directory.get(), LOCK_EX | LOCK_NB) == 0) {
      // Deliberately never closed: the lock is held until the process ends.
      directory.release();
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    directory.reset();
    write_all(STDERR_FILENO, kRefusal);
    if (!same_output()) write_all(STDOUT_FILENO, kRefusal);
    return false;
  }
}

}  // namespace lexomat
