#include "text/line_breaks.h"

#include <cstdint>

#include "runtime/ascii.h"
#include "runtime/eight_bytes.h"
#include "text/byte_lanes.h"

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);
using ascii::kBlank;

// The bytes that stop a plain block: CR and 141, which differ only in the top bit, and NUL.
Lanes stop_lanes(Lanes bytes) {
  static_assert((kSoftLineBreak & 0x7F) == kCarriageReturn);
  return ((bytes & static_cast<char>(0x7F)) == kCarriageReturn) | (bytes == kNul);
}

Lanes blank_line_feeds(Lanes bytes) {
  const Lanes line_feeds = bytes == kLineFeed;
  return bytes + (line_feeds & static_cast<char>(kBlank - kLineFeed));
}

// The first lane that is not 0, or kLanes. Most blocks of a text hold no stop at all, so a stop
// in the first half is laid out as the rare way.
static_assert(kLanes == 2 * eight_bytes::kSize);
std::size_t first_set_lane(Lanes lanes) {
  const auto* bytes = reinterpret_cast<const char*>(&lanes);
  const std::uint64_t low = eight_bytes::load(bytes);
  if (low != 0) [[unlikely]]
    return eight_bytes::first_nonzero_byte(low);
  const std::uint64_t high = eight_bytes::load(bytes + eight_bytes::kSize);
  if (high != 0) return eight_bytes::kSize + eight_bytes::first_nonzero_byte(high);
  return kLanes;
}

}  // namespace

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
