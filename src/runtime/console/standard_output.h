// Standard output that never stops the run: a write that fails (a closed pipe, a full disk) is
// remembered and everything after it is dropped, so that the analysis still writes every file and
// the process can say at the end that the screen output was lost.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// Writes all of `bytes` to standard output unless an earlier write failed; a failure is
// remembered, not reported.
void write_standard_output(std::string_view bytes);

// Why the screen output was lost ("" while every write succeeded).
std::string standard_output_failure();

}  // namespace lexomat
