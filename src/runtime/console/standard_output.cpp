#include "runtime/console/standard_output.h"

#include <unistd.h>

#include <cstring>

#include "runtime/files/file_descriptor.h"

namespace lexomat {
namespace {

// The errno of the first failed write, 0 while none failed.
int output_error = 0;

}  // namespace

void write_standard_output(std::string_view bytes) {
  if (output_error == 0) output_error = write_all(STDOUT_FILENO, bytes);
}

std::string standard_output_failure() {
  return output_error == 0 ? std::string() : std::string(std::strerror(output_error));
}

}  // namespace lexomat
