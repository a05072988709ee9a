// Differential fuzz target for a document's road to its counts: our line-break rule and one-pass
// normaliser against the literal rule-by-rule loop, and our one-pass counting against the literal
// search-and-cut loop, both written out plainly here.
//
// Input: the first line holds words separated by '|', the rest is the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/line_breaks.h"
#include "main/text_normaliser.h"
#include "main/word_counter.h"

namespace {

std::string upper_cased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Each rule: while the search string occurs, the first character of its first occurrence becomes
// a blank; every search starts again from the beginning.
std::string literal_normalise(std::string_view document) {
  std::string text = upper_cased(std::string(document));
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                 : text.find_first_not_of(' '));
  text = " " + text + " ";
  const std::vector<std::string> rules = {"-", ",",  ";", ":", ".", "'",  "\"", ")",
                                          "(", "S ", "!", "?", "/", "\\", "\t"};
  for (const std::string& rule : rules) {
    for (std::size_t at = text.find(rule); at != std::string::npos; at = text.find(rule))
      text[at] = ' ';
  }
  return text;
}

// While the search string occurs, cut the text just behind the first byte of the hit.
std::size_t literal_count(std::string text, const std::string& search) {
  std::size_t count = 0;
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search)) {
    text = text.substr(at + 1);
    ++count;
  }
  return count;
}

std::string literal_line_breaks(std::string_view text) {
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

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t line_end = input.find('\n');
  std::string_view word_line = input.substr(0, line_end == std::string_view::npos ? 0 : line_end);
  std::string_view document =
      line_end == std::string_view::npos ? input : input.substr(line_end + 1);

  std::string loaded = lexomat::replace_line_breaks(document);
  check(loaded == literal_line_breaks(document));
  std::string normalised = lexomat::normalise_text(loaded);
  check(normalised == literal_normalise(loaded));

  std::vector<std::string> searches;
  for (std::size_t start = 0; start <= word_line.size() && searches.size() < 64;) {
    std::size_t bar = word_line.find('|', start);
    if (bar == std::string_view::npos) bar = word_line.size();
    std::string word(word_line.substr(start, bar - start));
    if (word.size() <= 40) searches.push_back(lexomat::search_string(word));
    start = bar + 1;
  }
  lexomat::WordCounter counter(searches);
  std::vector<std::size_t> counts;
  std::string framed = " " + normalised + " ";
  counter.count(framed, counts);
  for (std::size_t k = 0; k < searches.size(); ++k) {
    check(counts[k] == literal_count(framed, searches[k]));
  }
  return 0;
}
