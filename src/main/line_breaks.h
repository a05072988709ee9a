// The line-break rule applied to a document as it is loaded: every line end becomes one blank.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// The text up to its first NUL byte with each LF turned into one blank. A CR (13) or a soft line
// break (141) is held back: an LF drops it, a second one replaces it, any other byte or the end
// of the text writes it. So CR LF, 141 LF and a bare LF become one blank, a CR that no LF follows
// stays, and every other byte keeps its value and place. The result is never longer.
std::string replace_line_breaks(std::string_view text);

// The same rule over a text given in pieces, so that a document need not be held whole: the
// byte held back at the end of one piece waits for the next, and a NUL in any piece ends the
// text. Feeding every piece and then finishing gives exactly replace_line_breaks of the whole.
class LineBreakFilter {
 public:
  // Appends what the piece gives to `out` (at most one byte more than the piece). Nothing once
  // the text has ended.
  void feed(std::string_view piece, std::string& out);
  // Appends the byte still held back, if any; the text is complete.
  void finish(std::string& out);
  // Whether a NUL has ended the text: further pieces are ignored.
  bool ended() const { return ended_; }

 private:
  bool holding_ = false;
  char held_ = '\0';
  bool ended_ = false;
};

}  // namespace lexomat
