#include "runtime/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/files/file_descriptor.h"

namespace lexomat {
namespace {

constexpr std::string_view kRunRefused = ": this run is refused.";
constexpr std::string_view kAnotherRun =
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

void refuse(std::string_view line) {
  write_all(STDERR_FILENO, line);
  if (!same_output()) write_all(STDOUT_FILENO, line);
}

std::string cannot_lock(std::string_view what, int error) {
  return "The working directory cannot be locked for this run (" + std::string(what) + ": " +
         std::strerror(error) + ")" + std::string(kRunRefused) + "\n";
}

// The errors of a file system that keeps no locks (an NFS mount without a lock service, a FUSE
// or network file system that offers none): there a run goes on unlocked, as it would have to
// on any such system. Every other failure, EINVAL among them, is something wrong with this
// directory or system that a run should not work around without saying so.
bool keeps_no_locks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

bool take_working_directory() {
  // Opened for reading: the run must list the directory to erase its scratch tables, and a run
  // that cannot would leave them behind.
  FileDescriptor directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.is_open()) {
    refuse(cannot_lock("open", errno));
    return false;
  }
  for (;;) {
    if (::flock(directory.get(), LOCK_EX | LOCK_NB) == 0) {
      // Deliberately never closed: the lock is held until the process ends.
      directory.release();
      return true;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (keeps_no_locks(error)) return true;
    directory.reset();
    refuse(error == EWOULDBLOCK ? std::string(kAnotherRun) : cannot_lock("flock", error));
    return false;
  }
}

}  // namespace lexomat
