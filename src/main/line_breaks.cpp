#include "main/line_breaks.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace lexomat {
namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSoftLineBreak = static_cast<char>(141);

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of the first byte of `word` that equals `byte` is set (and no lower one): the
// classic zero-byte test on word XOR byte. Bits above the first match may be set spuriously.
std::uint64_t first_match(std::uint64_t word, char byte) {
  const std::uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(byte));
  return (x - kEveryByte) & ~x & kHighBits;
}

bool is_line_break_byte(char byte) {
  return byte == kLineFeed || byte == kCarriageReturn || byte == kSoftLineBreak;
}

// How many bytes from `from` on are neither LF, CR nor 141.
static_assert(std::endian::native == std::endian::little,
              "bytes are loaded as little endian words");
std::size_t ordinary_run(const char* from, const char* end) {
  const char* p = from;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t found = first_match(word, kLineFeed) | first_match(word, kCarriageReturn) |
                                first_match(word, kSoftLineBreak);
    if (found != 0) {
      // Little endian: the lowest set bit lies in the first matching byte.
      return static_cast<std::size_t>(p - from) +
             static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
    p += 8;
  }
  while (p < end && !is_line_break_byte(*p)) ++p;
  return static_cast<std::size_t>(p - from);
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
  // Line ends are some tens of bytes apart: the bytes between them are found eight at a time and
  // copied as they are.
  while (from < end) {
    const std::size_t ordinary = ordinary_run(from, end);
    if (ordinary > 0) {
      if (holding_) *to++ = held_;
      holding_ = false;
      std::memcpy(to, from, ordinary);
      to += ordinary;
      from += ordinary;
      if (from == end) break;
    }
    const char byte = *from++;
    if (byte == kLineFeed) {
      *to++ = ' ';
      holding_ = false;
    } else {
      held_ = byte;
      holding_ = true;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void LineBreakFilter::finish(std::string& out) {
  if (holding_) out.push_back(held_);
  holding_ = false;
}

}  // namespace lexomat
