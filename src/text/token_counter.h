// Counting the search strings that frame one word without blanks: such a string occurs in a text
// exactly where a token, a run of bytes other than blank with a blank on each side, equals its
// word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexomat {

// Finds the tokens of a text from a bitmap of its blanks, 64 bytes at a time, and looks each one
// up in a small open-addressed table of the words, keyed by the word's length and its first
// sixteen bytes, behind one bit per hash value that turns away most tokens at one look.
class TokenCounter {
 public:
  // Whether a search string is one a token can match: a blank, a word of at least one byte with no
  // blank in it, a blank.
  static bool takes(std::string_view search_string);

  // Counts the search strings it takes; the others are left to another counter.
  explicit TokenCounter(const std::vector<std::string>& search_strings);

  // Adds to counts[k] the number of positions of `text` at which search string k starts, for every
  // k it takes. `counts` holds one count per search string. Each k whose count it raised is
  // appended to `counted`.
  void count(std::string_view text, std::vector<std::size_t>& counts,
             std::vector<std::uint32_t>& counted);

  // Whether it takes none of its search strings.
  bool empty() const { return words_ == 0; }

 private:
  // A word's length and its first sixteen bytes, each eight as one little-endian integer with the
  // bytes past the word zero; the bytes after the sixteenth are compared one by one.
  struct Slot {
    std::uint64_t head = 0;
    std::uint64_t next = 0;
    std::size_t length = 0;  // 0: a free slot
  };

  // Counts the hits of each slot in hits_, listing the slots hit in hit_slots_.
  void scan(std::string_view text);
  static std::uint64_t hash(std::uint64_t head, std::uint64_t next);
  void add_hit(const char* token, std::size_t length, std::uint64_t head, std::uint64_t next,
               std::uint64_t key_hash);

  std::vector<Slot> slots_;        // a power of two of them, at most half in use
  std::vector<std::size_t> hits_;  // per slot, in the text being counted; zero between texts
  std::size_t slot_mask_ = 0;
  int slot_shift_ = 0;  // the top bits of a key's hash give its first slot
  // One bit per hash value of the top bits below mark_shift_, set for those of the words: most
  // tokens are no word, and one look at these bits tells, where the slots take a few.
  std::vector<std::uint64_t> marks_;
  int mark_shift_ = 0;
  std::size_t words_ = 0;
  // Per slot: the bytes of its word after the sixteenth, and the first search string it counts.
  std::vector<std::string> tails_;
  std::vector<std::uint32_t> first_search_;
  // Per search string: the next one equal to it.
  std::vector<std::uint32_t> next_equal_;
  std::vector<std::uint32_t> hit_slots_;  // the slots hit in the text being counted
};

}  // namespace lexomat
