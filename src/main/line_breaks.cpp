#include "main/line_breaks.h"

#include <cstdint>
#include <cstring>

#include "main/byte_lanes.h"

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);
constexpr char kBlank = ' ';

// The bytes that stop a plain block: CR and 141, which differ only in the top bit, and NUL.
Lanes stop_lanes(Lanes bytes) {
  static_assert((kSoftLineBreak & 0x7F) == kCarriageReturn);
  return ((bytes & static_cast<char>(0x7F)) == kCarriageReturn) | (bytes == kNul);
}

Lanes blank_line_feeds(Lanes bytes) {
  const Lanes line_feeds = bytes == kLineFeed;
  return bytes + (line_feeds & static_cast<char>(kBlank - kLineFeed));
}

// The first lane that is not 0, or kLanes.
std::size_t first_set_lane(Lanes lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  if (halves[0] != 0) return static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 8;
  if (halves[1] != 0) return 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 8;
  return kLanes;
}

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
  // The output outgrows the piece by at most the byte held back from the piece before, so it is
  // written into room made once and cut at the end.
  const std::size_t start = out.size();
  out.resize(start + piece.size() + 1);
  const char* const end = feed_in_place(out.data() + start, piece.data(), piece.size());
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void LineBreakFilter::finish(std::string& out) {
  if (holding_) out.push_back(held_);
  holding_ = false;
}

// The blocks of the piece go whole, their LFs made blanks, as long as they hold no CR, 141 or
// NUL; such a block is written whole as well, but the output takes only the bytes before that
// byte, which goes on its own, as does the byte after a held one. A block is written only while
// a whole one is left to read, so it ends by the piece's end (plus the held byte) in other
// memory, and behind the bytes still to read in place: the lead of kLead bytes shrinks only
// when a held byte is written, by the one it grew by when that byte was held. The state lives in
// locals meanwhile: the compiler must otherwise assume that every byte written may change it.
char* LineBreakFilter::feed_in_place(char* to, const char* from, std::size_t length) {
  if (ended_) return to;
  const char* const end = from + length;
  bool holding = holding_;
  char held = held_;
  while (from < end) {
    if (!holding) {
      while (static_cast<std::size_t>(end - from) >= kLanes) {
        const Lanes bytes = load_lanes(from);
        store_lanes(to, blank_line_feeds(bytes));
        const std::size_t stop = first_set_lane(stop_lanes(bytes));
        to += stop;
        from += stop;
        if (stop == kLanes) continue;
        // The line end of most texts that have CRs: one blank, and on with the blocks.
        if (*from != kNul && end - from >= 2 && from[1] == kLineFeed) {
          *to++ = kBlank;
          from += 2;
          continue;
        }
        break;
      }
      // Fewer bytes than a block are left: each goes on its own.
      if (from == end) break;
    }
    const char c = *from++;
    if (c == kNul) {
      ended_ = true;
      break;
    }
    if (c == kCarriageReturn || c == kSoftLineBreak) {
      held = c;  // a second one replaces the first
      holding = true;
      continue;
    }
    if (c == kLineFeed) {
      *to++ = kBlank;
    } else {
      if (holding) *to++ = held;
      *to++ = c;
    }
    holding = false;
  }
  holding_ = holding;
  held_ = held;
  return to;
}

char* LineBreakFilter::finish_in_place(char* to) {
  if (holding_) *to++ = held_;
  holding_ = false;
  return to;
}

}  // namespace lexomat
