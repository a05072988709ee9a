// The line-break rule applied to a document as it is loaded: every line end becomes one blank.
#pragma once

#include <cstddef>

namespace lexomat {

// The rule over a text given in pieces, so that a document need not be held whole. The text is
// taken up to its first NUL byte, with each LF turned into one blank. A CR (13) or a soft line
// break (141) is held back: an LF drops it, a second one replaces it, any other byte or the end
// of the text writes it. So CR LF, 141 LF and a bare LF become one blank, a CR that no LF follows
// stays, and every other byte keeps its value and place. The result is never longer. The byte
// held back at the end of one piece waits for the next, and a NUL in any piece ends the text.
class LineBreakFilter {
 public:
  // Filters a piece with the text written where it stands, whole blocks of 16 bytes at a time:
  // `to` lies kLead bytes or more before the piece (a block written never reaches a byte not yet
  // read, the byte held back from the piece before included), or in other memory with room for
  // one byte more than the piece. Returns the end of the output; the bytes after it are scrap.
  static constexpr std::size_t kLead = 17;
  char* feed_in_place(char* to, const char* piece, std::size_t length);
  // Writes the byte still held back, if any, at `to`; returns the end of the output.
  char* finish_in_place(char* to);
  // Whether a CR or 141 from the pieces so far is waiting for the next byte.
  bool holding() const { return holding_; }
  // Whether a NUL has ended the text: further pieces are ignored.
  bool ended() const { return ended_; }

 private:
  bool holding_ = false;
  char held_ = '\0';
  bool ended_ = false;
};

}  // namespace lexomat
