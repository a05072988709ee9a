// The characters on a terminal screen, kept so that what an error box covers can be drawn again.
// Text written into the image follows the terminal's own rules: a character in the last column
// leaves the next one pending at the start of the next row, and a line feed in the last row
// scrolls the screen up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexomat {

// A byte that continues a UTF-8 character and takes no cell of its own.
inline bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

class ScreenImage {
 public:
  ScreenImage(int rows, int columns);

  void clear();
  void clear_row_from(int row, int column);
  // Writes `text` from (row, column), moving them on as the terminal moves its cursor;
  // `wrap_pending` holds a wrap not yet made after the last column. Returns the bytes to send:
  // control bytes are shown as "?", never sent.
  std::string put(int& row, int& column, bool& wrap_pending, std::string_view text);
  // Moves `row` down one, scrolling the screen up when it is the last row.
  void line_feed(int& row);
  // The row as text with its trailing blanks left out.
  std::string row_text(int row) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  std::string& cell(int row, int column);

  int rows_;
  int columns_;
  // One string per cell: a character with its continuation bytes.
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace lexomat
