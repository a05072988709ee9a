// Keys from the bytes a terminal sends: the keys the screens tell apart (text, Enter, Backspace,
// the left and right arrows, the interrupt keys), and the interrupt keys among the bytes typed
// while the stages work. Bytes in, keys out: the terminal reads, these only decode.
//
// The interrupt keys are those the screens name: Ctrl-C, Alt-C (ESC c or ESC C) and Ctrl-Alt-C
// (ESC Ctrl-C).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lexomat {

// What the screens see of one key.
enum class KeyKind { text, enter, erase, left, right, interrupt, end_of_input, other };

struct Key {
  KeyKind kind;
  unsigned char byte;  // the byte of a single-byte key; 0 for an escape sequence
  friend bool operator==(const Key&, const Key&) = default;
};

// Decodes the keys of a raw-mode terminal, one byte at a time. An escape opens a sequence that
// closes at a letter after "[" or "O" (the arrows the terminal sends), at any other byte right
// after the escape (ESC c is Alt-C), after eight bytes, or when the terminal sends nothing more
// for a moment: a lone escape is a key of its own. A sequence the screens do not use is `other`.
class KeyDecoder {
 public:
  // The key `byte` completes, or nothing while it leaves an escape sequence open.
  std::optional<Key> feed(unsigned char byte);

  // Whether an escape sequence is open: its next bytes, if any, are already on their way.
  bool in_sequence() const { return in_sequence_; }

  // No more bytes came for the open sequence: the key of what it holds.
  Key end_sequence();

 private:
  static constexpr std::size_t kLongestSequence = 8;

  bool in_sequence_ = false;
  char sequence_[kLongestSequence] = {};
  std::size_t length_ = 0;
};

// Watches the bytes typed while the stages work, in the pieces the keyboard gives them, for an
// interrupt key; every other key is dropped. An escape that ends one piece pairs with the first
// byte of the next.
class InterruptKeyScanner {
 public:
  // Whether `bytes` complete an interrupt key.
  bool typed(const unsigned char* bytes, std::size_t count);

 private:
  bool after_escape_ = false;
};

// Whether an answer read by the terminal's own line editing holds Alt-C or Ctrl-Alt-C (Ctrl-C
// there raises the interrupt signal instead of reaching the answer).
bool holds_escaped_interrupt_key(std::string_view answer);

}  // namespace lexomat
