#include "runtime/runtime_error.h"

#include <cstdio>
#include <utility>

#include "runtime/numbers.h"

namespace lexomat {
namespace {

// The platform's default error handling is process-wide, and so is this pointer.
ErrorHandler* installed_handler = nullptr;
std::string stage_name = "lexomat";

std::string formatted(const char* format, int precision, double value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, precision, value);
  return buf;
}

}  // namespace

ErrorHandler* install_error_handler(ErrorHandler* handler) {
  return std::exchange(installed_handler, handler);
}

Recovery raise_error(const RuntimeError& error) {
  if (installed_handler == nullptr) throw RunAborted{};
  return installed_handler->handle(error);
}

RuntimeError file_open_error(const std::string& file_name) {
  return {"I/O", 101, file_name, "open", {"file open error", "file '" + file_name + "'"}, false};
}

RuntimeError numeric_overflow_error(const std::string& place, double value, int width,
                                    int decimals) {
  std::string shown = formatted("%.*f", decimals + 2, value);
  std::string rounded = formatted("%.*f", decimals, round_half_away(value, decimals));
  return {"Run-time",
          205,
          place,
          "replace",
          {"field assignment", "numeric field overflow in assign",
           shown + " = " + rounded + " > N" + std::to_string(width) + "." +
               std::to_string(decimals) + " field",
           "RTE 205 (illegal field value)"},
          false};
}

RuntimeError memo_read_error(const std::string& place) {
  return {"Run-time",
          301,
          place,
          "memo read",
          {"memo read", "memo content exceeds 65536 bytes", "RTE 301 (no memory available)"},
          false};
}

RuntimeError file_failure_error(const std::string& what, const std::string& file_name,
                                const std::string& system_message) {
  return {"I/O",
          102,
          file_name,
          what,
          {"file " + what + " error", "file '" + file_name + "'", system_message},
          true};
}

StageScope::StageScope(std::string stage)
    : previous_(std::exchange(stage_name, std::move(stage))) {}
StageScope::~StageScope() { stage_name = std::move(previous_); }
const std::string& current_stage() { return stage_name; }

}  // namespace lexomat
