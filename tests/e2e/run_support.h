// Runs the lexomat binary in a directory with scripted standard input, as a user's script would.
#pragma once


#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace lexomat::testing {

struct RunResult {
  int exit_status = -1;
  std::string output;
};

inline std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs lexomat in `directory` with `input` on stdin (not a terminal) and `limits` as extra shell
// commands before it (e.g. "ulimit -f 100;"). The run's stdout is returned whole.
inline RunResult run_lexomat(const std::filesystem::path& directory, const std::string& input,
                             const std::string& limits = "") {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("lexomat-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  write_bytes(scratch / "stdin", input);
  // The output goes through a pipe, so that a file-size limit set for the run applies to the
  // files lexomat writes and not to the capture of its output.
  const std::string status_file = shell_quoted((scratch / "status").string());
  std::string command = "cd " + shell_quoted(directory.string()) + " && (" + limits + " " +
                        shell_quoted(LEXOMAT_BINARY) + " < " +
                        shell_quoted((scratch / "stdin").string()) + " 2>&1; echo $? > " +
                        status_file + ") | cat > " + shell_quoted((scratch / "stdout").string());
  std::system(command.c_str());
  RunResult result;
  const std::string status = read_bytes(scratch / "status");
  result.exit_status = status.empty() ? -1 : std::stoi(status);
  result.output = read_bytes(scratch / "stdout");
  std::filesystem::remove_all(scratch);
  return result;
}

// The answers a script gives: a key for the start-up text, the word-list name, the count.
inline std::string answers(const std::string& word_list, const std::string& count) {
  return "\n" + word_list + "\n" + count + "\n";
}

// A table file with the date of its last header write blanked, for comparing runs.
inline std::string without_date(std::string table_bytes) {
  if (table_bytes.size() >= 4) table_bytes.replace(1, 3, 3, '\0');
  return table_bytes;
}

}  // namespace lexomat::testing
