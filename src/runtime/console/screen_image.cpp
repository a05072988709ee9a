/*
 * Keeps the screen as a grid of cells, each holding one character with its UTF-8 continuation
 * bytes, so covered rows can be read back as text. put writes through the caller's row, column and
 * pending-wrap state, and line_feed scrolls by moving the top row to the bottom and blanking it.
 */
#include "runtime/console/screen_image.h"

#include <algorithm>

#include "runtime/ascii.h"

namespace lexomat {
namespace {

constexpr char kBlankCell = ' ';

}  // namespace

ScreenImage::ScreenImage(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows)) {
  clear();
}

void ScreenImage::clear() {
  for (auto& row : cells_)
    row.assign(static_cast<std::size_t>(columns_), std::string(1, kBlankCell));
}

void ScreenImage::clear_row_from(int row, int column) {
  for (int c = std::max(column, 0); c < columns_; ++c) cell(row, c).assign(1, kBlankCell);
}

std::string ScreenImage::put(int& row, int& column, bool& wrap_pending, std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    const char c = ascii::shown_on_terminal(ch);
    if (is_continuation_byte(static_cast<unsigned char>(c))) {
      // It belongs to the character just written, which is still at the cursor while a wrap is
      // pending.
      int last = wrap_pending ? column : column - 1;
      // At column 0 with no wrap pending there is no cell to join, so the byte is kept out of the
      // image but still returned.
      if (last >= 0) cell(row, last).push_back(c);
      shown.push_back(c);
      continue;
    }
    if (wrap_pending) {
      column = 0;
      line_feed(row);
      wrap_pending = false;
    }
    cell(row, column) = std::string(1, c);
    shown.push_back(c);
    // With 80 columns, a character at column 79 leaves column at 79 and sets the wrap; the next
    // one goes to column 0 of the next row.
    if (column == columns_ - 1) {
      wrap_pending = true;
    } else {
      ++column;
    }
  }
  return shown;
}

void ScreenImage::line_feed(int& row) {
  if (row < rows_ - 1) {
    ++row;
    return;
  }
  // The old top row becomes the last row, so it must be blanked.
  std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
  clear_row_from(rows_ - 1, 0);
}

std::string ScreenImage::row_text(int row) const {
  std::string text;
  for (const std::string& c : cells_[static_cast<std::size_t>(row)]) text += c;
  return std::string(ascii::without_trailing_blanks(text));
}

std::string& ScreenImage::cell(int row, int column) {
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

}  // namespace lexomat
