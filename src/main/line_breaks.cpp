#include "main/line_breaks.h"

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);

}  // namespace

std::string replace_line_breaks(std::string_view text) {
  text = text.substr(0, text.find(kNul));
  // The text never grows, so it is written into a buffer of its own length and cut at the end.
  std::string result(text.size(), ' ');
  char* out = result.data();
  // At most one CR or soft line break waits to learn whether an LF follows it.
  bool holding = false;
  char held = kNul;
  for (char byte : text) {
    if (byte == kLineFeed) {
      *out++ = ' ';
      holding = false;
    } else if (byte == kCarriageReturn || byte == kSoftLineBreak) {
      held = byte;
      holding = true;
    } else {
      if (holding) *out++ = held;
      holding = false;
      *out++ = byte;
    }
  }
  if (holding) *out++ = held;
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

}  // namespace lexomat
