#include "text/token_counter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "runtime/ascii.h"
#include "runtime/eight_bytes.h"

namespace lexomat {
namespace {

using ascii::kBlank;
constexpr std::uint32_t kNoSearch = std::numeric_limits<std::uint32_t>::max();

constexpr std::size_t kPiece = eight_bytes::kSize;
// The bytes of a word that go into its key; those after them are compared one by one.
constexpr std::size_t kKeyBytes = 2 * kPiece;
// The text is looked at in blocks of 64 bytes, one bit per byte.
constexpr std::size_t kBlock = 64;
// Marks per slot, as a power of two: with a slot in use for every second one, about one token in
// 64 that is no word gets past the marks.
constexpr int kMarksPerSlotBits = 5;

constexpr std::uint64_t kHighBits = eight_bytes::repeated('\x80');
constexpr std::uint64_t kLowBits = eight_bytes::repeated('\x7F');
// Multiplied by the low bit of each byte, gathers them, first byte lowest, in the top byte.
constexpr std::uint64_t kGatherLowBits = 0x0102040810204080u;

// All bits of the low `count` (at most eight) bytes; shifted in two halves, as a shift by 64 is
// undefined.
constexpr std::uint64_t low_bytes(std::size_t count) {
  return ((std::uint64_t{1} << (4 * count)) << (4 * count)) - 1;
}

// Per length up to kKeyBytes: the bits of a key's two pieces that a word of that length fills. Read
// from a table, as working them out takes branches on the length that are hard to guess.
struct KeyMask {
  std::uint64_t head;
  std::uint64_t next;
};

constexpr std::array<KeyMask, kKeyBytes + 1> make_key_masks() {
  std::array<KeyMask, kKeyBytes + 1> masks{};
  for (std::size_t length = 0; length <= kKeyBytes; ++length) {
    masks[length] = {low_bytes(std::min(length, kPiece)),
                     low_bytes(length - std::min(length, kPiece))};
  }
  return masks;
}

constexpr std::array<KeyMask, kKeyBytes + 1> kKeyMasks = make_key_masks();

// Bit i: byte i from `at` is a blank, for the 64 bytes from `at`; none at or past `end`.
std::uint64_t blank_bits(const char* at, const char* end) {
  char padded[kBlock];
  if (end - at < static_cast<std::ptrdiff_t>(kBlock)) {
    std::memset(padded, 0, kBlock);
    std::memcpy(padded, at, static_cast<std::size_t>(end - at));
    at = padded;
  }
  std::uint64_t bits = 0;
  for (std::size_t piece = 0; piece < kBlock / kPiece; ++piece) {
    // Exact per byte: no carry crosses from one byte into the next.
    const std::uint64_t x = eight_bytes::load(at + piece * kPiece) ^ eight_bytes::kBlanks;
    const std::uint64_t non_blank = ((x & kLowBits) + kLowBits) | x;
    const std::uint64_t blank = (~non_blank & kHighBits) >> 7;
    bits |= ((blank * kGatherLowBits) >> 56) << (piece * kPiece);
  }
  return bits;
}

}  // namespace

bool TokenCounter::takes(std::string_view search_string) {
  return search_string.size() >= 3 && search_string.front() == kBlank &&
         search_string.back() == kBlank &&
         search_string.substr(1, search_string.size() - 2).find(kBlank) == std::string_view::npos;
}

TokenCounter::TokenCounter(const std::vector<std::string>& search_strings)
    : next_equal_(search_strings.size(), kNoSearch) {
  std::size_t taken = 0;
  for (const std::string& s : search_strings) taken += takes(s) ? 1 : 0;
  std::size_t capacity = 8;
  int bits = 3;
  while (capacity < 2 * taken) {
    capacity *= 2;
    ++bits;
  }
  slots_.resize(capacity);
  hits_.assign(capacity, 0);
  tails_.resize(capacity);
  first_search_.assign(capacity, kNoSearch);
  slot_mask_ = capacity - 1;
  slot_shift_ = 64 - bits;
  mark_shift_ = 64 - (bits + kMarksPerSlotBits);
  marks_.assign((capacity << kMarksPerSlotBits) / 64, 0);

  for (std::size_t k = search_strings.size(); k-- > 0;) {
    if (!takes(search_strings[k])) continue;
    std::string_view word(search_strings[k]);
    word = word.substr(1, word.size() - 2);
    const std::size_t length = word.size();
    const std::uint64_t head =
        eight_bytes::load_up_to(word.data(), word.data() + std::min(length, kPiece));
    const std::uint64_t next =
        length > kPiece ? eight_bytes::load_up_to(word.data() + kPiece,
                                                  word.data() + std::min(length, kKeyBytes))
                        : 0;
    const std::string_view tail = length > kKeyBytes ? word.substr(kKeyBytes) : std::string_view();
    const std::uint64_t key_hash = hash(head, next);
    const std::uint64_t mark = key_hash >> mark_shift_;
    marks_[mark / 64] |= std::uint64_t{1} << (mark % 64);
    std::size_t slot = key_hash >> slot_shift_;
    while (slots_[slot].length != 0 &&
           !(slots_[slot].length == length && slots_[slot].head == head &&
             slots_[slot].next == next && tails_[slot] == tail)) {
      slot = (slot + 1) & slot_mask_;
    }
    if (slots_[slot].length == 0) {
      slots_[slot] = {head, next, length};
      tails_[slot] = tail;
      ++words_;
    }
    // Equal search strings share a slot; each gets its count.
    next_equal_[k] = first_search_[slot];
    first_search_[slot] = static_cast<std::uint32_t>(k);
  }
}

std::uint64_t TokenCounter::hash(std::uint64_t head, std::uint64_t next) {
  // Fibonacci hashing: the top bits of the product depend on every bit of the key.
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15u;
  return (head ^ std::rotl(next, 29)) * kGoldenRatio;
}

void TokenCounter::add_hit(const char* token, std::size_t length, std::uint64_t head,
                           std::uint64_t next, std::uint64_t key_hash) {
  for (std::size_t slot = key_hash >> slot_shift_;; slot = (slot + 1) & slot_mask_) {
    const Slot& candidate = slots_[slot];
    if (candidate.length == length && candidate.head == head && candidate.next == next &&
        (length <= kKeyBytes ||
         tails_[slot] == std::string_view(token + kKeyBytes, length - kKeyBytes))) {
      if (hits_[slot]++ == 0) hit_slots_.push_back(static_cast<std::uint32_t>(slot));
      return;
    }
    if (candidate.length == 0) return;
  }
}

void TokenCounter::count(std::string_view text, std::vector<std::size_t>& counts,
                         std::vector<std::uint32_t>& counted) {
  scan(text);
  for (std::uint32_t slot : hit_slots_) {
    for (std::uint32_t k = first_search_[slot]; k != kNoSearch; k = next_equal_[k]) {
      counts[k] += hits_[slot];
      counted.push_back(k);
    }
    hits_[slot] = 0;
  }
  hit_slots_.clear();
}

void TokenCounter::scan(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // A token starts where a blank is followed by another byte; none at the first byte, which has no
  // blank in front of it. Past the end there are no blanks: a token that runs to the end finds no
  // blank after it and is not counted, and neither is the start just past a closing blank.
  std::uint64_t previous = 0;
  std::uint64_t current = text.empty() ? 0 : blank_bits(begin, end);
  for (std::size_t block = 0; block < text.size(); block += kBlock) {
    const std::uint64_t following =
        text.size() - block > kBlock ? blank_bits(begin + block + kBlock, end) : 0;
    std::uint64_t starts = ~current & ((current << 1) | (previous >> (kBlock - 1)));
    for (; starts != 0; starts &= starts - 1) {
      const int bit = std::countr_zero(starts);
      const char* const token = begin + block + bit;
      // The blank after the token, among the bits of the 64 bytes from it; a longer token is
      // looked for in the text itself.
      const std::uint64_t ahead = (current >> bit) | ((following << 1) << (kBlock - 1 - bit));
      std::size_t length;
      if (ahead != 0) {
        length = static_cast<std::size_t>(std::countr_zero(ahead));
      } else {
        const char* from = token + kBlock;
        const void* after =
            from < end ? std::memchr(from, kBlank, static_cast<std::size_t>(end - from)) : nullptr;
        if (after == nullptr) return;  // nor does any blank follow for a later token
        length = static_cast<std::size_t>(static_cast<const char*>(after) - token);
      }
      std::uint64_t head;
      std::uint64_t next;
      if (end - token >= static_cast<std::ptrdiff_t>(kKeyBytes)) {
        head = eight_bytes::load(token);
        next = eight_bytes::load(token + kPiece);
      } else {
        head = eight_bytes::load_up_to(token, end);
        next = eight_bytes::load_up_to(token + kPiece, end);
      }
      const KeyMask& mask = kKeyMasks[std::min(length, kKeyBytes)];
      head &= mask.head;
      next &= mask.next;
      const std::uint64_t key_hash = hash(head, next);
      const std::uint64_t mark = key_hash >> mark_shift_;
      if ((marks_[mark / 64] & (std::uint64_t{1} << (mark % 64))) != 0) {
        add_hit(token, length, head, next, key_hash);
      }
    }
    previous = current;
    current = following;
  }
}

}  // namespace lexomat
