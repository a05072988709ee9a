// Counting the words of the word table in a document's text: a word occurs wherever its search
// string (the word framed by blanks) stands in the framed text, overlapping occurrences included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/token_counter.h"

namespace lexomat {

// The search string of a word: one blank, the WORD field without its trailing blanks, one blank.
std::string search_string(std::string_view word_field);

// Whether a word's count is stored at all: the word without its leading and trailing blanks is
// not empty and its first byte is above 32 (a word that begins with a tab, say, is never stored).
bool count_is_stored(std::string_view word_field);

// Counts many search strings at once in one pass over a text, whatever their number. A word
// without blanks is counted by the text's tokens (see TokenCounter); the other search strings by
// an automaton over their bytes (bytes that occur in none share one class), which takes time
// linear in the text. Matching is exact, byte for byte.
class WordCounter {
 public:
  // An empty search string is never counted (its count is 0).
  explicit WordCounter(const std::vector<std::string>& search_strings);

  // counts[k] := the number of positions of `text` at which search string k starts.
  void count(std::string_view text, std::vector<std::size_t>& counts);
  // The search strings whose count the last count() made nonzero, each once, in no order: a text
  // holds a few dozen of a thousand words, and its counts are then read without a pass over all.
  const std::vector<std::uint32_t>& counted() const { return counted_; }

 private:
  using State = std::uint32_t;

  void build_automaton(const std::vector<std::string>& search_strings);
  // Adds the counts of the automaton's search strings.
  void step_automaton(std::string_view text, std::vector<std::size_t>& counts);
  State add_state();
  // While the automaton is built, transitions hold plain state numbers.
  State& transition(State state, int byte_class) {
    return transitions_[static_cast<std::size_t>(state) * class_count_ + byte_class];
  }
  void insert(std::size_t index, std::string_view search_string);
  // One byte through the automaton from `row`, counting the search strings that end there.
  void step(State& row, char c);
  void complete_transitions();

  TokenCounter tokens_;
  bool automaton_counts_ = false;  // whether any search string is left to the automaton

  std::uint16_t byte_class_[256] = {};
  std::size_t class_count_ = 1;     // class 0: the bytes of no search string
  std::vector<State> transitions_;  // dense: state x byte class, row by row
  std::vector<State> failure_;      // the longest proper suffix that is also a state
  // Per state: the deepest state of its failure chain, itself included, at which a search string
  // ends (kNoState when there is none); per such end state, the next one down the chain.
  std::vector<State> output_;
  std::vector<State> next_output_;
  // The state at which search string k ends; kNoState for an empty one.
  std::vector<State> terminal_state_;
  std::vector<std::size_t> hits_;  // per end state, scratch of count(); zero between calls
  std::vector<std::uint32_t> counted_;
};

}  // namespace lexomat
