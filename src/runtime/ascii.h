// Case and blanks as the tables and the dialogue see them: only the letters a-z have an upper
// case, and only the blank (code 32) is trimmed. Bytes of 128 and above are text like any other.
#pragma once

#include <string_view>

namespace lexomat::ascii {

constexpr char kBlank = ' ';

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// Blanks at either end left out.
constexpr std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return without_trailing_blanks(text.substr(first));
}

// Control bytes (codes 0-31 and DEL) would move the cursor or change the terminal's state: a
// terminal is shown "?" in their place.
constexpr char shown_on_terminal(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F ? '?' : c;
}

}  // namespace lexomat::ascii
