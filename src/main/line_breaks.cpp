#include "main/line_breaks.h"

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);

}  // namespace

std::string replace_line_breaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  LineBreakFilter filter;
  filter.feed(text, result);
  filter.finish(result);
  return result;
}

void LineBreakFilter::feed(std::string_view piece, std::string& out) {
  if (ended_) return;
  const std::size_t nul = piece.find(kNul);
  if (nul != std::string_view::npos) {
    piece = piece.substr(0, nul);
    ended_ = true;
  }
  // The output outgrows the piece by at most the byte held back from the piece before, so it is
  // written into room made once and cut at the end.
  const std::size_t start = out.size();
  out.resize(start + piece.size() + 1);
  char* to = out.data() + start;
  for (char byte : piece) {
    if (byte == kLineFeed) {
      *to++ = ' ';
      holding_ = false;
    } else if (byte == kCarriageReturn || byte == kSoftLineBreak) {
      held_ = byte;
      holding_ = true;
    } else {
      if (holding_) *to++ = held_;
      holding_ = false;
      *to++ = byte;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void LineBreakFilter::finish(std::string& out) {
  if (holding_) out.push_back(held_);
  holding_ = false;
}

}  // namespace lexomat
