#include "main/line_breaks.h"

#include <algorithm>
#include <cstring>

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);

// Copies the bytes with every LF turned into a blank; a plain loop, which the compiler runs many
// bytes at a time.
void copy_with_blank_line_feeds(const char* from, std::size_t length, char* to) {
  for (std::size_t i = 0; i < length; ++i) to[i] = from[i] == kLineFeed ? ' ' : from[i];
}

// Where the next `target` byte lies in a piece, or the piece's end: found by memchr and kept while
// it still lies ahead, so that a piece is searched once for each of the two held-back bytes.
class NextByte {
 public:
  explicit NextByte(char target) : target_(target) {}
  const char* at_or_after(const char* from, const char* end) {
    if (found_ == nullptr || found_ < from) {
      const void* hit = std::memchr(from, target_, static_cast<std::size_t>(end - from));
      found_ = hit != nullptr ? static_cast<const char*>(hit) : end;
    }
    return found_;
  }

 private:
  char target_;
  const char* found_ = nullptr;
};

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
  const char* from = piece.data();
  const char* const end = from + piece.size();
  // CRs and 141s are rare or come one a line; between them the bytes are copied as they are, each
  // LF a blank. A held byte is written before the next byte unless that is an LF.
  NextByte next_return(kCarriageReturn);
  NextByte next_soft_break(kSoftLineBreak);
  while (from < end) {
    const char* const held_back =
        std::min(next_return.at_or_after(from, end), next_soft_break.at_or_after(from, end));
    if (held_back > from) {
      if (holding_ && *from != kLineFeed) *to++ = held_;
      holding_ = false;
      const std::size_t ordinary = static_cast<std::size_t>(held_back - from);
      copy_with_blank_line_feeds(from, ordinary, to);
      to += ordinary;
      from = held_back;
      if (from == end) break;
    }
    held_ = *from++;
    holding_ = true;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void LineBreakFilter::finish(std::string& out) {
  if (holding_) out.push_back(held_);
  holding_ = false;
}

}  // namespace lexomat
