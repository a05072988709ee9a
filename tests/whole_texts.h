// The program's text rules take their texts in pieces, written where they lie; the tests and fuzz
// targets hold their texts whole in strings. These hand such a text to the rules and gather what
// they give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/line_breaks.h"
#include "text/word_list.h"

namespace lexomat::testing {

// Appends what the piece gives to `out` (at most one byte more than the piece).
inline void feed_line_breaks(LineBreakFilter& filter, std::string_view piece, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + piece.size() + 1);
  const char* const end = filter.feed_in_place(out.data() + start, piece.data(), piece.size());
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Appends the byte still held back, if any.
inline void finish_line_breaks(LineBreakFilter& filter, std::string& out) {
  out.resize(out.size() + 1);
  const char* const end = filter.finish_in_place(out.data() + out.size() - 1);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// The line-break rule over a whole text.
inline std::string replace_line_breaks(std::string_view text) {
  std::string result;
  LineBreakFilter filter;
  feed_line_breaks(filter, text, result);
  finish_line_breaks(filter, result);
  return result;
}

// The lines of a whole word-list file.
inline std::vector<ImportLine> split_import_lines(std::string_view file_bytes) {
  std::vector<ImportLine> lines;
  ImportLineSplitter splitter([&lines](const ImportLine& line) { lines.push_back(line); });
  splitter.feed(file_bytes);
  splitter.finish();
  return lines;
}

}  // namespace lexomat::testing
