#include "text/text_normaliser.h"

#include <cstddef>

#include "runtime/ascii.h"
#include "text/byte_lanes.h"

namespace lexomat {
namespace {

using ascii::kBlank;

// The byte masks below are whole bytes (0xFF or 0) combined with & and |, not bools: the
// compiler turns a chain of comparisons of one byte joined as bools into a bit test against a
// 64-bit constant, which it cannot do on many bytes at once, so the mapping loop would run a byte
// at a time.
unsigned char mask_if(bool condition) {
  return static_cast<unsigned char>(-static_cast<unsigned char>(condition));
}

unsigned char between(unsigned char c, unsigned char low, unsigned char high) {
  return mask_if(static_cast<unsigned char>(c - low) <= static_cast<unsigned char>(high - low));
}

// Upper case, and a blank for every character that becomes one, whether before the S's are
// looked at (- , ; : . ' " ) and () or after them (! ? / \ and tab): both kinds end up blanks,
// and the S's look at the source byte to tell the second kind apart.
unsigned char mapped(unsigned char c) {
  const unsigned char blank = between(c, '!', '"') | between(c, '\'', ')') | between(c, ',', '/') |
                              between(c, ':', ';') | between(c, '?', '?') | between(c, '\\', '\\') |
                              between(c, '\t', '\t');
  const unsigned char upper = static_cast<unsigned char>(c - (between(c, 'a', 'z') & 0x20));
  return static_cast<unsigned char>((upper & ~blank) | (kBlank & blank));
}

void map_bytes(const char* from, std::size_t length, char* to) {
  const auto* source = reinterpret_cast<const unsigned char*>(from);
  auto* target = reinterpret_cast<unsigned char*>(to);
  for (std::size_t i = 0; i < length; ++i) target[i] = mapped(source[i]);
}

// A blank that only becomes one after the S's are done: an S before it stays.
bool is_late_blank(char c) { return c == '!' || c == '?' || c == '/' || c == '\\' || c == '\t'; }

// Lane i takes lane i + shift; the top lanes take 0.
template <int shift>
Lanes from_the_right(Lanes lanes) {
  constexpr auto lane = [](int i) { return i + shift < 16 ? i + shift : 16; };
  return __builtin_shufflevector(lanes, Lanes{}, lane(0), lane(1), lane(2), lane(3), lane(4),
                                 lane(5), lane(6), lane(7), lane(8), lane(9), lane(10), lane(11),
                                 lane(12), lane(13), lane(14), lane(15));
}

// The lanes of the S's that go in the sixteen mapped bytes `here`: each run of S's followed by a
// blank that was one before the S's were looked at. `next` is the mapped bytes one further on,
// `next_source` the same bytes as they were. A run that goes on into the next sixteen bytes is
// judged by the mapped byte after this block, as if no S there went.
Lanes going_s_lanes(Lanes here, Lanes next, Lanes next_source) {
  const Lanes late = (next_source == '!') | (next_source == '?') | (next_source == '/') |
                     (next_source == '\\') | (next_source == '\t');
  Lanes run = here == 'S';
  Lanes going = run & (next == kBlank) & ~late;
  // Doubling: each step lets `going` reach twice as far left through a run of S's, `run` marking
  // the lanes from which the next stretch of that width is S's throughout.
  going |= run & from_the_right<1>(going);
  run &= from_the_right<1>(run);
  going |= run & from_the_right<2>(going);
  run &= from_the_right<2>(run);
  going |= run & from_the_right<4>(going);
  run &= from_the_right<4>(run);
  going |= run & from_the_right<8>(going);
  return going;
}

// The run of S's that ends just before `end` goes.
void drop_s_run_before(char* text, std::size_t end) {
  for (std::size_t i = end; i-- > 0 && text[i] == 'S';) text[i] = kBlank;
}

// Turns into blanks the runs of S's in the mapped `text` that are followed by a blank of the
// early kind, or by the end; `source` holds the same bytes before mapping.
void drop_word_final_s(const char* source, char* text, std::size_t length) {
  std::size_t at = 0;
  // Whole blocks as long as the byte after the block lies in the text.
  for (; at + kLanes + 1 <= length; at += kLanes) {
    const Lanes here = load_lanes(text + at);
    const Lanes going = going_s_lanes(here, load_lanes(text + at + 1), load_lanes(source + at + 1));
    const Lanes result = (here & ~going) | (going & kBlank);
    store_lanes(text + at, result);
    // A run that goes from the block's first byte began in the block before, which took its
    // last S's to stay.
    if (going[0] != 0) drop_s_run_before(text, at);
  }
  // The rest right to left, as an S depends on what follows it; the end counts as a blank.
  bool next_goes = true;
  for (std::size_t i = length; i-- > at;) {
    const bool goes = text[i] == 'S' && next_goes;
    if (goes) text[i] = kBlank;
    next_goes = goes || (text[i] == kBlank && !is_late_blank(source[i]));
  }
  // The blocks took the first byte of the rest as it was mapped: an S there that went takes the
  // S's before it along.
  if (next_goes) drop_s_run_before(text, at);
}

}  // namespace

std::string normalise_text(std::string_view text) {
  // Upper-casing never makes or removes a blank, so trimming the raw text is the same as
  // trimming the upper-cased one.
  std::string_view body = ascii::trim_blanks(text);
  std::string result(body.size() + 2, kBlank);
  // Two passes over the text: every byte mapped on its own, then the S's, which depend on the
  // byte after them once the S's further right are settled.
  map_bytes(body.data(), body.size(), result.data() + 1);
  drop_word_final_s(body.data(), result.data() + 1, body.size());
  return result;
}

}  // namespace lexomat
