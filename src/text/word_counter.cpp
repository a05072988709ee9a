#include "text/word_counter.h"

#include <limits>
#include <stdexcept>

namespace lexomat {
namespace {

constexpr char kBlank = ' ';
constexpr std::uint32_t kNoState = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kRoot = 0;
// Once built, a transition holds the target state's row offset in the table, so the scan needs no
// multiplication, with the top bit set when some search string ends at the target state.
constexpr std::uint32_t kEndsSearchString = 0x80000000u;
constexpr std::uint32_t kRowMask = ~kEndsSearchString;

std::uint8_t code_of(char c) { return static_cast<std::uint8_t>(c); }

}  // namespace

std::string search_string(std::string_view word_field) {
  std::size_t end = word_field.find_last_not_of(kBlank);
  std::string_view word =
      end == std::string_view::npos ? std::string_view() : word_field.substr(0, end + 1);
  std::string result;
  result.reserve(word.size() + 2);
  result.push_back(kBlank);
  result.append(word);
  result.push_back(kBlank);
  return result;
}

bool count_is_stored(std::string_view word_field) {
  std::size_t begin = word_field.find_first_not_of(kBlank);
  return begin != std::string_view::npos && code_of(word_field[begin]) > code_of(kBlank);
}

WordCounter::WordCounter(const std::vector<std::string>& search_strings) : tokens_(search_strings) {
  // The automaton counts only what the token counter cannot: the others are empty to it.
  std::vector<std::string> left;
  left.reserve(search_strings.size());
  for (const std::string& s : search_strings) {
    left.push_back(TokenCounter::takes(s) ? std::string() : s);
    if (!left.back().empty()) automaton_counts_ = true;
  }
  build_automaton(left);
}

void WordCounter::build_automaton(const std::vector<std::string>& search_strings) {
  // Every byte that some search string holds gets a class of its own.
  for (const std::string& s : search_strings) {
    for (char c : s) {
      if (byte_class_[code_of(c)] == 0) {
        byte_class_[code_of(c)] = static_cast<std::uint16_t>(class_count_++);
      }
    }
  }
  std::size_t total_length = 0;
  for (const std::string& s : search_strings) total_length += s.size();
  failure_.reserve(total_length + 1);
  transitions_.reserve((total_length + 1) * class_count_);
  add_state();  // the root
  terminal_state_.assign(search_strings.size(), kNoState);
  for (std::size_t k = 0; k < search_strings.size(); ++k) insert(k, search_strings[k]);
  complete_transitions();
}

WordCounter::State WordCounter::add_state() {
  State state = static_cast<State>(failure_.size());
  failure_.push_back(kRoot);
  transitions_.resize(transitions_.size() + class_count_, kNoState);
  return state;
}

void WordCounter::insert(std::size_t index, std::string_view search_string) {
  if (search_string.empty()) return;
  State state = kRoot;
  for (char c : search_string) {
    int byte_class = byte_class_[code_of(c)];
    if (transition(state, byte_class) == kNoState) {
      State next = add_state();
      transition(state, byte_class) = next;
    }
    state = transition(state, byte_class);
  }
  terminal_state_[index] = state;
}

// Turns the trie into a complete automaton: a missing transition goes where the failure state's
// transition goes. Breadth-first, so every failure state is complete before it is used.
void WordCounter::complete_transitions() {
  std::vector<State> breadth_first;
  breadth_first.reserve(failure_.size());
  for (std::size_t c = 0; c < class_count_; ++c) {
    int byte_class = static_cast<int>(c);
    State child = transition(kRoot, byte_class);
    if (child == kNoState) {
      transition(kRoot, byte_class) = kRoot;
    } else {
      failure_[child] = kRoot;
      breadth_first.push_back(child);
    }
  }
  for (std::size_t i = 0; i < breadth_first.size(); ++i) {
    State state = breadth_first[i];
    for (std::size_t c = 0; c < class_count_; ++c) {
      int byte_class = static_cast<int>(c);
      State fallback = transition(failure_[state], byte_class);
      State child = transition(state, byte_class);
      if (child == kNoState) {
        transition(state, byte_class) = fallback;
      } else {
        failure_[child] = fallback;
        breadth_first.push_back(child);
      }
    }
  }
  // The search strings that end at a position are those ending at the state reached there or at
  // one of its failure states; chaining only the end states keeps that walk as short as the
  // number of hits.
  std::vector<bool> is_end(failure_.size(), false);
  for (State end : terminal_state_) {
    if (end != kNoState) is_end[end] = true;
  }
  output_.assign(failure_.size(), kNoState);
  next_output_.assign(failure_.size(), kNoState);
  for (State state : breadth_first) {
    State below = output_[failure_[state]];
    output_[state] = is_end[state] ? state : below;
    next_output_[state] = below;
  }
  hits_.assign(failure_.size(), 0);

  if (transitions_.size() > kRowMask) throw std::length_error("too many search strings to count");
  for (State& target : transitions_) {
    State row = static_cast<State>(target * class_count_);
    target = output_[target] == kNoState ? row : (row | kEndsSearchString);
  }
}

void WordCounter::step(State& row, char c) {
  State target = transitions_[row + byte_class_[code_of(c)]];
  row = target & kRowMask;
  if ((target & kEndsSearchString) != 0) {
    State state = static_cast<State>(row / class_count_);
    for (State end = output_[state]; end != kNoState; end = next_output_[end]) ++hits_[end];
  }
}

void WordCounter::count(std::string_view text, std::vector<std::size_t>& counts) {
  counts.assign(terminal_state_.size(), 0);
  counted_.clear();
  if (!tokens_.empty()) tokens_.count(text, counts, counted_);
  if (automaton_counts_) step_automaton(text, counts);
}

void WordCounter::step_automaton(std::string_view text, std::vector<std::size_t>& counts) {
  State row = kRoot;
  for (char c : text) step(row, c);
  for (std::size_t k = 0; k < terminal_state_.size(); ++k) {
    if (terminal_state_[k] == kNoState || hits_[terminal_state_[k]] == 0) continue;
    counts[k] += hits_[terminal_state_[k]];
    counted_.push_back(static_cast<std::uint32_t>(k));
  }
  for (State end : terminal_state_) {
    if (end != kNoState) hits_[end] = 0;
  }
}

}  // namespace lexomat
