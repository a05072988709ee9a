// Runtime errors and the process-wide handler that shows them (the error box) and decides how
// the run goes on. Operations that fail raise a RuntimeError built by one of its named
// constructors; the handler either returns (the user ignored the error, or asked to retry) or
// ends the run by throwing RunAborted.
#pragma once

#include <string>
#include <vector>

namespace lexomat {

// What the error box offers beside Abort and the diagnostics.
enum class Offer {
  // The run can pass over the error.
  abort_or_ignore,
  // A failed create or write of one of the run's own files: passing over it would leave a short
  // file behind, so Retry stands in place of Ignore.
  abort_or_retry,
  // Nothing can go on after the error, not even a retry (a damaged table file, a failed close).
  abort_only,
};

struct RuntimeError {
  // A file to read cannot be opened.
  static RuntimeError file_open(const std::string& file_name);
  // Printer output switched on while no printer file is open.
  static RuntimeError printer_not_ready();
  // A create, write or read of one of the run's own files failed; `what` is e.g. "create", and
  // `system_message` the operating system's reason.
  static RuntimeError file_failure(const std::string& what, const std::string& file_name,
                                   const std::string& system_message);
  // Closing a written file failed: what was written may be lost, and a retry cannot mend it.
  static RuntimeError failed_close(const std::string& file_name, const std::string& system_message);
  // A number that has no image of `width` characters with `decimals` places.
  static RuntimeError numeric_overflow(const std::string& place, double value, int width,
                                       int decimals);
  // A text longer than its character field, blanks at its end aside.
  static RuntimeError character_overflow(const std::string& place);
  // A memo text that cannot be read back.
  static RuntimeError memo_read(const std::string& place);
  // A table that cannot be created with the fields asked for.
  static RuntimeError table_structure(const std::string& file_name, const std::string& reason);
  // A table file whose bytes are not a table.
  static RuntimeError damaged_table(const std::string& file_name);

  std::string error_class;  // "I/O" or "Run-time"
  int number = 0;           // one of the numbers in runtime_error.cpp
  std::string place;        // where it arose: the file or field the operation worked on
  std::string operation;    // the table operation that failed, for the diagnostics
  std::vector<std::string> description;
  Offer offer = Offer::abort_or_ignore;

 private:
  RuntimeError(std::string class_name, int code, std::string where, std::string failed_operation,
               std::vector<std::string> lines, Offer offered);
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

// Installs the handler that raise_error() uses; returns the previous one. Without a handler,
// every error aborts the run.
ErrorHandler* install_error_handler(ErrorHandler* handler);

// Reports the error through the installed handler.
Recovery raise_error(const RuntimeError& error);

// Reports an error the run cannot go on from, then ends the run (RunAborted).
[[noreturn]] void raise_fatal(const RuntimeError& error);

// Reports a failure that only a retry can mend: returns when the user asked to retry, and ends
// the run (RunAborted) on any other answer.
void raise_for_retry(const RuntimeError& error);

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
