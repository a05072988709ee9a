// Runs the lexomat binary in a directory with scripted standard input, as a user's script would.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// How a started lexomat is set up beyond its files, as shells and tools start programs.
struct StartOptions {
  // A process group of its own, whose id is the process id (a shell's job, a run under timeout).
  bool own_process_group = false;
  // A signal the process starts with ignored (nohup, a shell's background job); 0: none.
  int ignored_signal = 0;
  // The user id to run under (a test running as root drops to it); 0: the test's own.
  uid_t user = 0;
};

// A lexomat started in `directory` with stdin read from `input_file`, stdout on `stdout_fd` and
// stderr into `stderr_file`; it runs while the test goes on. The caller waits for it.
inline pid_t start_lexomat(const std::filesystem::path& directory,
                           const std::filesystem::path& input_file, int stdout_fd,
                           const std::filesystem::path& stderr_file,
                           const StartOptions& options = {}) {
  const pid_t pid = ::fork();
  if (pid != 0) {
    // Set on both sides, so that the group exists whichever runs first.
    if (pid > 0 && options.own_process_group) ::setpgid(pid, pid);
    return pid;
  }
  if (options.own_process_group) ::setpgid(0, 0);
  if (options.ignored_signal != 0) ::signal(options.ignored_signal, SIG_IGN);
  const int in = ::open(input_file.c_str(), O_RDONLY);
  const int err = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
  if (options.user != 0 && (::setgid(options.user) != 0 || ::setuid(options.user) != 0)) {
    ::_exit(127);
  }
  ::dup2(in, STDIN_FILENO);
  ::dup2(stdout_fd, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::execl(LEXOMAT_BINARY, LEXOMAT_BINARY, static_cast<char*>(nullptr));
  ::_exit(127);
}

// The exit status of a started lexomat, as a shell shows it (128 + n when signal n killed it).
inline int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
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
