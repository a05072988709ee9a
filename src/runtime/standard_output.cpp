/*
 * Writes bytes to standard output, resuming after interrupted and partial writes. The errno of the
 * first failure is kept. From then on, writes do nothing, and standard_output_failure returns the
 * failure's message, which is empty while no write has failed.
 */
#include "runtime/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lexomat {
namespace {

// The errno of the first failed write, 0 while none failed.
int output_error = 0;

}  // namespace

void write_standard_output(std::string_view bytes) {
  while (!bytes.empty() && output_error == 0) {
    ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of zero bytes counts as EIO, so the loop cannot spin.
      output_error = put < 0 ? errno : EIO;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::string standard_output_failure() {
  return output_error == 0 ? std::string() : std::string(std::strerror(output_error));
}

}  // namespace lexomat
