// The text rules written out the slow, literal way, to hold the one-pass implementations
// against: the line-break rule by its net effect on each run of line-end bytes, the normaliser
// rule by rule with every search starting again at the beginning, and the counting by searching
// and cutting.
#pragma once

#include <string>
#include <string_view>

namespace lexomat::testing {

// The line-break rule by its net effect, one run at a time: a run of CRs and 141s that a line
// feed follows goes with it, and the line feed becomes one blank (a bare line feed as well); a run
// that no line feed follows leaves only its last byte. Nothing from the first NUL on is kept.
inline std::string literal_line_breaks(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  auto held_back = [](char c) { return c == '\r' || static_cast<unsigned char>(c) == 141; };
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run_end = at;
    while (run_end < text.size() && held_back(text[run_end])) ++run_end;
    if (run_end < text.size() && text[run_end] == '\n') {
      out += ' ';
      at = run_end + 1;
    } else if (run_end > at) {
      out += text[run_end - 1];
      at = run_end;
    } else {
      out += text[at++];
    }
  }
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
