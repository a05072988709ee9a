// Differential fuzz target for a document's road to its counts: our line-break rule and one-pass
// normaliser against the literal rule-by-rule loop, and our one-pass counting against the literal
// search-and-cut loop, both written out plainly in literal_rules.h.
//
// Input: the first line holds words separated by '|', the rest is the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "literal_rules.h"
#include "text/line_breaks.h"
#include "text/text_normaliser.h"
#include "text/word_counter.h"
#include "whole_texts.h"

namespace {

using lexomat::testing::literal_count;
using lexomat::testing::literal_line_breaks;
using lexomat::testing::literal_normalise;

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

  std::string loaded = lexomat::testing::replace_line_breaks(document);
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
