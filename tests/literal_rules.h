// The text rules written out the slow, literal way, to hold the one-pass implementations
// against: the line-break rule byte by byte, the normaliser rule by rule with every search
// starting again at the beginning, and the counting by searching and cutting.
#pragma once

#include <string>
#include <string_view>

namespace lexomat::testing {

inline std::string literal_line_breaks(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out;
  int held = -1;
  for (unsigned char c : text) {
    if (c == '\n') {
      held = -1;
      out += ' ';
    } else if (c == '\r' || c == 141) {
      held = c;
    } else {
      if (held >= 0) out += static_cast<char>(held);
      held = -1;
      out += static_cast<char>(c);
    }
  }
  if (held >= 0) out += static_cast<char>(held);
  return out;
}

// Framing, then each rule: while the search string occurs, the first character of its first
// occurrence becomes a blank.
inline std::string literal_normalise(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  text = " " + text + " ";
  for (const char* rule :
       {"-", ",", ";", ":", ".", "'", "\"", ")", "(", "S ", "!", "?", "/", "\\", "\t"}) {
    for (std::size_t at = text.find(rule); at != std::string::npos; at = text.find(rule))
      text[at] = ' ';
  }
  return text;
}

// While the search string occurs, the text is cut just behind the first byte of the hit: the
// next search starts one byte after the start of the last hit.
inline std::size_t literal_count(const std::string& text, const std::string& search) {
  std::size_t count = 0;
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + 1))
    ++count;
  return count;
}

}  // namespace lexomat::testing
