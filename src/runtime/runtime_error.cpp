#include "runtime/runtime_error.h"

#include <cstdio>
#include <utility>

#include "runtime/numbers/rounding.h"

namespace lexomat {
namespace {

// The error numbers the box shows. Users quote them, so they never change.
namespace error_number {
// A file to read is missing or unreadable.
constexpr int kFileOpen = 101;
// The operating system refused a create, write, read or close of one of the run's own files.
constexpr int kFileFailure = 102;
// The printer is an output device like a file: its failure shares the file failure's number.
constexpr int kPrinterNotReady = 102;
// A number too wide for its numeric field.
constexpr int kNumericOverflow = 205;
// A text too long for its character field.
constexpr int kCharacterOverflow = 206;
// A memo text that cannot be read back.
constexpr int kMemoRead = 301;
// A table asked for with fields no table file can hold.
constexpr int kTableStructure = 1003;
// A table file whose header or size does not hold together.
constexpr int kDamagedTable = 1004;
}  // namespace error_number

constexpr const char* kIoClass = "I/O";
constexpr const char* kRunTimeClass = "Run-time";

// The platform's default error handling is process-wide, and so is this pointer.
ErrorHandler* installed_handler = nullptr;
// Set once the user has ended the run at the box: a failure met on the way out (a file still
// open being closed) ends the run the same way, without a box that would ask again.
bool run_ending = false;
std::string stage_name = "lexomat";

std::string formatted(const char* format, int precision, double value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, precision, value);
  return buf;
}

std::string quoted_file(const std::string& file_name) { return "file '" + file_name + "'"; }

}  // namespace

RuntimeError::RuntimeError(std::string class_name, int code, std::string where,
                           std::string failed_operation, std::vector<std::string> lines,
                           Offer offered)
    : error_class(std::move(class_name)),
      number(code),
      place(std::move(where)),
      operation(std::move(failed_operation)),
      description(std::move(lines)),
      offer(offered) {}

RuntimeError RuntimeError::file_open(const std::string& file_name) {
  return {kIoClass,
          error_number::kFileOpen,
          file_name,
          "open",
          {"file open error", quoted_file(file_name)},
          Offer::abort_or_ignore};
}

RuntimeError RuntimeError::printer_not_ready() {
  return {kIoClass,
          error_number::kPrinterNotReady,
          "printer",
          "set printer on",
          {"printer not ready", "no printer file is open"},
          Offer::abort_or_ignore};
}

RuntimeError RuntimeError::file_failure(const std::string& what, const std::string& file_name,
                                        const std::string& system_message) {
  return {kIoClass,
          error_number::kFileFailure,
          file_name,
          what,
          {"file " + what + " error", quoted_file(file_name), system_message},
          Offer::abort_or_retry};
}

RuntimeError RuntimeError::failed_close(const std::string& file_name,
                                        const std::string& system_message) {
  // Shown as the write it ends: the data written is what may be lost.
  RuntimeError error = file_failure("write", file_name, system_message);
  error.offer = Offer::abort_only;
  return error;
}

RuntimeError RuntimeError::numeric_overflow(const std::string& place, double value, int width,
                                            int decimals) {
  std::string shown = formatted("%.*f", decimals + 2, value);
  std::string rounded = formatted("%.*f", decimals, round_half_away(value, decimals));
  return {kRunTimeClass,
          error_number::kNumericOverflow,
          place,
          "replace",
          {"field assignment", "numeric field overflow in assign",
           shown + " = " + rounded + " > N" + std::to_string(width) + "." +
               std::to_string(decimals) + " field",
           "RTE " + std::to_string(error_number::kNumericOverflow) + " (illegal field value)"},
          Offer::abort_or_ignore};
}

RuntimeError RuntimeError::character_overflow(const std::string& place) {
  return {kRunTimeClass,
          error_number::kCharacterOverflow,
          place,
          "replace",
          {"field assignment", "character field overflow in assign"},
          Offer::abort_or_ignore};
}

RuntimeError RuntimeError::memo_read(const std::string& place) {
  return {kRunTimeClass,
          error_number::kMemoRead,
          place,
          "memo read",
          {"memo read", "memo content exceeds 65536 bytes",
           "RTE " + std::to_string(error_number::kMemoRead) + " (no memory available)"},
          Offer::abort_or_ignore};
}

RuntimeError RuntimeError::table_structure(const std::string& file_name,
                                           const std::string& reason) {
  return {kRunTimeClass,
          error_number::kTableStructure,
          file_name,
          "create",
          {"table structure", reason, quoted_file(file_name)},
          Offer::abort_only};
}

RuntimeError RuntimeError::damaged_table(const std::string& file_name) {
  return {kRunTimeClass,
          error_number::kDamagedTable,
          file_name,
          "open",
          {"corrupted table file", quoted_file(file_name)},
          Offer::abort_only};
}

ErrorHandler* install_error_handler(ErrorHandler* handler) {
  run_ending = false;
  return std::exchange(installed_handler, handler);
}

Recovery raise_error(const RuntimeError& error) {
  if (installed_handler == nullptr || run_ending) throw RunAborted{};
  try {
    return installed_handler->handle(error);
  } catch (...) {
    run_ending = true;
    throw;
  }
}

void raise_fatal(const RuntimeError& error) {
  raise_error(error);
  // A handler that lets the run go on anyway does not change that there is nothing to go on with.
  run_ending = true;
  throw RunAborted{};
}

void raise_for_retry(const RuntimeError& error) {
  if (raise_error(error) == Recovery::retry) return;
  run_ending = true;
  throw RunAborted{};
}

StageScope::StageScope(std::string stage)
    : previous_(std::exchange(stage_name, std::move(stage))) {}
StageScope::~StageScope() { stage_name = std::move(previous_); }
const std::string& current_stage() { return stage_name; }

}  // namespace lexomat
