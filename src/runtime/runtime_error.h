// Runtime errors and the process-wide handler that shows them (the error box) and decides how
// the run goes on. Operations that fail raise a RuntimeError; the handler either returns
// (the user ignored the error, or asked to retry) or ends the run by throwing RunAborted.
#pragma once

#include <string>
#include <vector>

namespace lexomat {

struct RuntimeError {
  std::string error_class;  // "I/O" or "Run-time"
  int number = 0;           // 101 file open error, 205 numeric overflow, 301 memo read, ...
  std::string place;        // where it arose: the file or field the operation worked on
  std::string operation;    // the table operation that failed, for the diagnostics
  std::vector<std::string> description;
  // A failed create or write of one of the run's own files cannot be passed over without leaving
  // a short file behind: such an error offers Retry in place of Ignore.
  bool retryable = false;
  // Nothing can go on after this error, not even a retry (a damaged table file, a failed close):
  // the box offers Abort and the diagnostics only.
  bool abort_only = false;
};

// What the user chose when the run goes on.
enum class Recovery { ignore, retry };

// Thrown when the user chooses Abort: unwinding closes every open table and output file, and the
// process ends with exit status 2.
struct RunAborted {};

// Thrown when the user interrupts the run from the keyboard: exit status 130.
struct RunInterrupted {};

class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  // Shows the error and waits for a choice; returns it, or throws RunAborted.
  virtual Recovery handle(const RuntimeError& error) = 0;
};

// Installs the handler that raise() uses; returns the previous one. Without a handler, raise()
// aborts the run.
ErrorHandler* install_error_handler(ErrorHandler* handler);

// Reports the error through the installed handler.
Recovery raise_error(const RuntimeError& error);

// The errors that ordinary input reaches, with their description lines.
RuntimeError file_open_error(const std::string& file_name);
RuntimeError numeric_overflow_error(const std::string& place, double value, int width,
                                    int decimals);
RuntimeError memo_read_error(const std::string& place);
// Failures of the run's own files (create, write, read); `what` is e.g. "create", and
// `system_message` the operating system's reason.
RuntimeError file_failure_error(const std::string& what, const std::string& file_name,
                                const std::string& system_message);

// The stage the run is in, shown by the error box's diagnostics. Set for the lifetime of a scope.
class StageScope {
 public:
  explicit StageScope(std::string stage);
  ~StageScope();
  StageScope(const StageScope&) = delete;
  StageScope& operator=(const StageScope&) = delete;

 private:
  std::string previous_;
};
const std::string& current_stage();

}  // namespace lexomat
