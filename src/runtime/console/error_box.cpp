/*
 * Shows a RuntimeError as a box, lets the user pick one of the choices its offer allows, and turns
 * the pick into a Recovery or an abort. handle builds the box lines and the offered choices once,
 * then loops on the screen: Abort, end of input or a position with no action throws RunAborted,
 * and Retry returns at once. Ignore returns only after a second box confirms it; otherwise the
 * error box is shown again. Each diagnostics choice shows where the error arose and then returns
 * to the error box.
 */
#include "runtime/console/error_box.h"

#include <optional>
#include <string>
#include <vector>

namespace lexomat {
namespace {

// What the box offers, in the order shown. Only choices the run then honours are offered: an
// error that leaves nothing to go on with has neither Ignore nor Retry.
enum class ErrorChoice { abort, ignore, retry, diagnostics };

// Parallel lists: the position the screen returns indexes the labels shown and the action taken
// alike.
struct OfferedChoices {
  std::vector<std::string> labels;
  std::vector<ErrorChoice> actions;
};

OfferedChoices offered_choices(const RuntimeError& error) {
  // Abort always sits at position 0. For abort_or_retry the box shows Abort, Retry, Callstack,
  // Debug, Print, so position 1 returns Recovery::retry and positions 2 to 4 show the origin
  // lines.
  OfferedChoices offered{{"Abort"}, {ErrorChoice::abort}};
  switch (error.offer) {
    case Offer::abort_or_ignore:
      offered.labels.push_back("Ignore");
      offered.actions.push_back(ErrorChoice::ignore);
      break;
    case Offer::abort_or_retry:
      offered.labels.push_back("Retry");
      offered.actions.push_back(ErrorChoice::retry);
      break;
    case Offer::abort_only:
      break;
  }
  for (const char* label : {"Callstack", "Debug", "Print"}) {
    offered.labels.push_back(label);
    offered.actions.push_back(ErrorChoice::diagnostics);
  }
  return offered;
}

std::vector<std::string> error_lines(const RuntimeError& error) {
  // The heading line comes first, and the description lines follow in their own order.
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
// Position of "Yes,ignore error" in kIgnoreChoices; position 0 leads back to the error box.
constexpr std::size_t kYesIgnore = 1;

// Where the error arose, for the diagnostics choices; they all return to the error box.
std::vector<std::string> origin_lines(const RuntimeError& error) {
  return {"Stage: " + current_stage(), "Operation: " + error.operation, "Place: " + error.place};
}

}  // namespace

ErrorBox::ErrorBox(Screen& screen) : screen_(screen) {}

Recovery ErrorBox::handle(const RuntimeError& error) {
  const std::vector<std::string> lines = error_lines(error);
  const OfferedChoices offered = offered_choices(error);
  for (;;) {
    std::optional<std::size_t> choice = screen_.choose(lines, offered.labels);
    // A position past the actions is taken as an abort rather than indexing out of range.
    if (!choice || *choice >= offered.actions.size()) throw RunAborted{};
    switch (offered.actions[*choice]) {
      case ErrorChoice::abort:
        throw RunAborted{};
      case ErrorChoice::retry:
        return Recovery::retry;
      case ErrorChoice::ignore: {
        std::optional<std::size_t> sure = screen_.choose(kIgnoreWarning, kIgnoreChoices);
        if (!sure) throw RunAborted{};
        if (*sure == kYesIgnore) return Recovery::ignore;
        // Not confirmed: the loop shows the same error box again.
        break;
      }
      case ErrorChoice::diagnostics:
        if (!screen_.choose(origin_lines(error), {"Ok"})) throw RunAborted{};
        break;
    }
  }
}

}  // namespace lexomat
