/*
 * Shows a runtime error in a box and loops until the user decides how to go on. Abort, or leaving
 * a box without a choice, throws RunAborted. The second choice returns retry for a retryable
 * error, or ignore for any other after a confirmation. Every other choice shows where the error
 * arose, then returns to the box.
 */
#include <string>
#include <vector>

#include "runtime/console.h"

namespace lexomat {
namespace {

// Positions in error_choices, in the same order; the second is Retry or Ignore by the error.
enum ErrorChoice : std::size_t { kAbort, kIgnoreOrRetry, kCallstack, kDebug, kPrint };

std::vector<std::string> error_choices(bool retryable) {
  return {"Abort", retryable ? "Retry" : "Ignore", "Callstack", "Debug", "Print"};
}

std::vector<std::string> error_lines(const RuntimeError& error) {
  // For example, class "Disk", number 5 and place "copy" give the heading "Disk error 5 in copy",
  // followed by the description lines.
  std::vector<std::string> lines{error.error_class + " error " + std::to_string(error.number) +
                                 " in " + error.place};
  lines.insert(lines.end(), error.description.begin(), error.description.end());
  return lines;
}

// The confirmation that an ignored error needs.
const std::vector<std::string> kIgnoreWarning{"Warning: Ignoring an error may cause subsequent",
                                              "follow-up errors or an unpredictable behaviour !",
                                              " ", "Are you sure, you want to ignore this error ?"};
const std::vector<std::string> kIgnoreChoices{"No,error message", "Yes,ignore error"};
// Index of "Yes,ignore error" in kIgnoreChoices; any other answer goes back to the error box.
constexpr std::size_t kYesIgnore = 1;

// Where the error arose, for the diagnostics choices; they all return to the error box.
std::vector<std::string> origin_lines(const RuntimeError& error) {
  return {"Stage: " + current_stage(), "Operation: " + error.operation, "Place: " + error.place};
}

}  // namespace

ErrorBox::ErrorBox(Screen& screen) : screen_(screen) {}

Recovery ErrorBox::handle(const RuntimeError& error) {
  const std::vector<std::string> lines = error_lines(error);
  const std::vector<std::string> choices = error_choices(error.retryable);
  for (;;) {
    std::optional<std::size_t> choice = screen_.choose(lines, choices);
    if (!choice || *choice == kAbort) throw RunAborted{};
    if (*choice == kIgnoreOrRetry) {
      if (error.retryable) return Recovery::retry;
      std::optional<std::size_t> sure = screen_.choose(kIgnoreWarning, kIgnoreChoices);
      if (!sure) throw RunAborted{};
      if (*sure == kYesIgnore) return Recovery::ignore;
      continue;
    }
    if (!screen_.choose(origin_lines(error), {"Ok"})) throw RunAborted{};
  }
}

}  // namespace lexomat
