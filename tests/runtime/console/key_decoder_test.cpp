/*
 * Checks three ways of finding keys in typed bytes. KeyDecoder takes one byte at a time and
 * returns a key once one is complete, while end_sequence closes an escape sequence left open when
 * the terminal goes quiet. InterruptKeyScanner looks at whole pieces of bytes for Ctrl-C or an
 * escaped C and carries a trailing escape into the next piece only. holds_escaped_interrupt_key
 * checks a finished line-mode answer for an escaped C.
 */
#include "runtime/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexomat {

// For the failure messages.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "{kind " << static_cast<int>(key.kind) << ", byte " << static_cast<int>(key.byte) << "}";
}

namespace {

// ESC is written \033 here: in "\x1bc" the c would belong to the hex escape.

// The keys of bytes that arrive in bursts: within a burst the bytes follow each other at once,
// between two bursts the terminal is quiet long enough to end an open escape sequence.
std::vector<Key> keys_of(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const std::string& burst : bursts) {
    for (char byte : burst) {
      // feed returns nothing while a key is still being assembled, for instance after ESC or after
      // ESC [.
      if (std::optional<Key> key = decoder.feed(static_cast<unsigned char>(byte))) {
        keys.push_back(*key);
      }
    }
    // The end of a burst stands for a quiet terminal. Without ending the sequence here, a lone
    // escape would give no key.
    if (decoder.in_sequence()) keys.push_back(decoder.end_sequence());
  }
  return keys;
}

constexpr Key text(char byte) { return {KeyKind::text, static_cast<unsigned char>(byte)}; }
constexpr Key kLeft{KeyKind::left, 0};
constexpr Key kRight{KeyKind::right, 0};
// Every escaped form of C gives this key, with byte 0 in place of the typed byte.
constexpr Key kEscapedInterrupt{KeyKind::interrupt, 0};
// Escape sequences the screens do not act on all come back as this one key, which swallows their
// bytes.
constexpr Key kEscapeKey{KeyKind::other, 0};

// In the eight-byte case, the escape and the eight bytes after it, "[1234567", form one key, so
// '8' and 'x' come as text.
TEST(KeyDecoderTest, BytesGiveTheKeysTheScreensTellApart) {
  const struct {
    const char* what;
    std::vector<std::string> bursts;
    std::vector<Key> keys;
  } cases[] = {
      {"a letter", {"a"}, {text('a')}},
      {"the bytes of a UTF-8 character", {"\xc3\xa9"}, {text('\xc3'), text('\xa9')}},
      {"Enter as CR", {"\r"}, {{KeyKind::enter, '\r'}}},
      {"Enter as LF", {"\n"}, {{KeyKind::enter, '\n'}}},
      {"Backspace as BS", {"\b"}, {{KeyKind::erase, 8}}},
      {"Backspace as DEL", {"\x7f"}, {{KeyKind::erase, 127}}},
      {"Ctrl-C", {"\x03"}, {{KeyKind::interrupt, 3}}},
      {"another control byte", {"\t"}, {{KeyKind::other, '\t'}}},
      {"Alt-C", {"\033c"}, {kEscapedInterrupt}},
      {"Alt-Shift-C", {"\033C"}, {kEscapedInterrupt}},
      {"Ctrl-Alt-C", {"\033\x03"}, {kEscapedInterrupt}},
      {"another Alt key is one key, its letter no text", {"\033x"}, {kEscapeKey}},
      {"left arrow", {"\033[D"}, {kLeft}},
      {"left arrow, application mode", {"\033OD"}, {kLeft}},
      {"right arrow", {"\033[C"}, {kRight}},
      {"right arrow, application mode", {"\033OC"}, {kRight}},
      {"up arrow", {"\033[A"}, {kEscapeKey}},
      {"Ctrl-left arrow", {"\033[1;5D"}, {kEscapeKey}},
      {"a function key ends when the terminal is quiet",
       {"\033[15~", "a"},
       {kEscapeKey, text('a')}},
      {"a lone escape", {"\033"}, {kEscapeKey}},
      {"an escape and a c apart are no Alt-C", {"\033", "c"}, {kEscapeKey, text('c')}},
      {"an escape ends at the escape after it", {"\033\033"}, {kEscapeKey}},
      {"a sequence cut off after [", {"\033[", "D"}, {kEscapeKey, text('D')}},
      {"a sequence cut off after O", {"\033O", "C"}, {kEscapeKey, text('C')}},
      {"a sequence ends after eight bytes", {"\033[12345678x"}, {kEscapeKey, text('8'), text('x')}},
      {"keys after each other in one burst",
       {"ab\033[Dc\033OC\r"},
       {text('a'), text('b'), kLeft, text('c'), kRight, {KeyKind::enter, '\r'}}},
  };
  for (const auto& c : cases) EXPECT_EQ(keys_of(c.bursts), c.keys) << c.what;
}

TEST(KeyDecoderTest, InterruptKeysAmongTheBytesTypedWhileTheStagesWork) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<bool> typed;  // after each piece
  } cases[] = {
      {"text only", {"abc", "c"}, {false, false}},
      {"Ctrl-C", {"ab\x03"}, {true}},
      {"Alt-C", {"x\033c"}, {true}},
      {"Alt-Shift-C", {"\033C"}, {true}},
      {"Ctrl-Alt-C", {"\033\x03"}, {true}},
      {"an escape that ends a piece pairs with the next", {"a\033", "cd"}, {false, true}},
      {"but not with a later one", {"\033", "x", "c"}, {false, false, false}},
      {"the right arrow is no Alt-C", {"\033[C"}, {false}},
      {"another Alt key", {"\033x"}, {false}},
  };
  for (const auto& c : cases) {
    // Each case gets a new scanner, since a scanner carries a trailing escape from one piece into
    // the next.
    InterruptKeyScanner scanner;
    std::vector<bool> typed;
    for (const std::string& piece : c.pieces) {
      typed.push_back(
          scanner.typed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()));
    }
    EXPECT_EQ(typed, c.typed) << c.what;
  }
}

TEST(KeyDecoderTest, EscapedInterruptKeysInALineModeAnswer) {
  // An escape followed by c, C or Ctrl-C anywhere in the answer counts. An escape at the end, or
  // one before "[C", does not.
  EXPECT_TRUE(holds_escaped_interrupt_key("words\033c"));
  EXPECT_TRUE(holds_escaped_interrupt_key("\033Cwords"));
  EXPECT_TRUE(holds_escaped_interrupt_key("12\033\x03"));
  EXPECT_FALSE(holds_escaped_interrupt_key("words\033"));
  EXPECT_FALSE(holds_escaped_interrupt_key("c\033[C"));
  // Ctrl-C never reaches a line-mode answer: the terminal turns it into the interrupt signal.
  EXPECT_FALSE(holds_escaped_interrupt_key("12\x03"));
  EXPECT_FALSE(holds_escaped_interrupt_key(""));
}

}  // namespace
}  // namespace lexomat
