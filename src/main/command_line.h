// The command line: a run takes no arguments. Only --help and --version are answered, and any
// other argument is refused, all before the run touches a file: a mistyped option must not
// empty the tables of the directory it was typed in.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace lexomat {

// Answers the arguments (the program name left out). Nothing when there are none: the run goes
// on. Otherwise the exit status of the process: 0 after the usage (--help) or the version
// (--version) on `out`, 1 when that text could not be written, 2 after the usage on `err` for
// any other argument.
std::optional<int> answer_command_line(std::span<const char* const> arguments, std::ostream& out,
                                       std::ostream& err);

}  // namespace lexomat
