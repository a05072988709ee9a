/*
 * Decodes raw terminal bytes into Keys. KeyDecoder::feed classifies a single byte at once, but
 * after an escape it gathers the following bytes until a rule closes the sequence; the caller also
 * calls end_sequence when the terminal goes quiet, and that maps the bytes to an arrow, an
 * interrupt or other. InterruptKeyScanner carries only whether the last byte was an escape from
 * one piece to the next, and holds_escaped_interrupt_key looks for the same escape pairs in a
 * finished answer.
 */
#include "runtime/console/key_decoder.h"

namespace lexomat {
namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;

// The byte after an escape that makes Alt-C or Ctrl-Alt-C.
constexpr bool completes_escaped_interrupt(unsigned char byte) {
  return byte == 'c' || byte == 'C' || byte == kCtrlC;
}

constexpr bool is_letter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

}  // namespace

std::optional<Key> KeyDecoder::feed(unsigned char byte) {
  if (!in_sequence_) {
    if (byte == kCtrlC) return Key{KeyKind::interrupt, byte};
    if (byte == '\r' || byte == '\n') return Key{KeyKind::enter, byte};
    // Terminals send either for the Backspace key.
    if (byte == kBackspace || byte == kDelete) return Key{KeyKind::erase, byte};
    if (byte == kEscape) {
      in_sequence_ = true;
      length_ = 0;
      return std::nullopt;
    }
    // Any other control byte, such as a tab, is a key the screens ignore.
    if (byte < 0x20) return Key{KeyKind::other, byte};
    return Key{KeyKind::text, byte};
  }
  // length_ never reaches kLongestSequence here, because the check below closes the sequence as
  // soon as it does.
  sequence_[length_++] = static_cast<char>(byte);
  const bool introduced = sequence_[0] == '[' || sequence_[0] == 'O';
  // ESC c closes on its first byte, giving interrupt. ESC [ D waits after "[" and closes at the
  // letter D when length_ is 2, giving left. The length_ > 1 test keeps the letter "O" from
  // closing its own sequence.
  if (!introduced || (length_ > 1 && is_letter(byte)) || length_ == kLongestSequence) {
    return end_sequence();
  }
  return std::nullopt;
}

Key KeyDecoder::end_sequence() {
  in_sequence_ = false;
  const std::string_view sequence(sequence_, length_);
  length_ = 0;
  if (sequence == "[D" || sequence == "OD") return {KeyKind::left, 0};
  if (sequence == "[C" || sequence == "OC") return {KeyKind::right, 0};
  if (sequence.size() == 1 &&
      completes_escaped_interrupt(static_cast<unsigned char>(sequence[0]))) {
    return {KeyKind::interrupt, 0};
  }
  return {KeyKind::other, 0};
}

bool InterruptKeyScanner::typed(const unsigned char* bytes, std::size_t count) {
  bool typed = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == kCtrlC || (after_escape_ && completes_escaped_interrupt(bytes[i]))) {
      typed = true;
    }
    // Only the last byte of a piece carries over, so an escape ending one call pairs with the
    // first byte of the next.
    after_escape_ = bytes[i] == kEscape;
  }
  return typed;
}

bool holds_escaped_interrupt_key(std::string_view answer) {
  // The bound i + 1 < size keeps the pair inside the answer, so a trailing escape matches nothing.
  for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
    if (static_cast<unsigned char>(answer[i]) == kEscape &&
        completes_escaped_interrupt(static_cast<unsigned char>(answer[i + 1]))) {
      return true;
    }
  }
  return false;
}

}  // namespace lexomat
