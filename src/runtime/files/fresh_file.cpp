#include "runtime/files/fresh_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lexomat {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any file the user makes
// Between the unlink and the exclusive create another process may make the name again; after
// this many rounds it is reported as existing rather than fought over for ever.
constexpr int kCreateAttempts = 100;

}  // namespace

FileDescriptor create_fresh_file(const std::string& name, int access) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      if (errno == EINTR) continue;
      return {};
    }
    // O_EXCL with O_NOFOLLOW: a link made after the unlink makes the create fail, it is never
    // followed.
    FileDescriptor fd(
        ::open(name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (fd.is_open()) return fd;
    if (errno != EEXIST && errno != EINTR) return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace lexomat
