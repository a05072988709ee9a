#include "runtime/console/screen_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexomat {
namespace {

// An image with its cursor, written to as the terminal screen writes to it.
struct Canvas {
  Canvas(int rows, int columns) : image(rows, columns) {}
  std::string put(std::string_view text) { return image.put(row, column, wrap_pending, text); }
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < image.rows(); ++r) all.push_back(image.row_text(r));
    return all;
  }
  ScreenImage image;
  int row = 0;
  int column = 0;
  bool wrap_pending = false;
};

using Rows = std::vector<std::string>;

TEST(ScreenImageTest, TheLastColumnLeavesTheWrapPendingUntilTheNextCharacter) {
  Canvas canvas(3, 4);
  canvas.put("abcd");
  EXPECT_EQ(canvas.rows(), (Rows{"abcd", "", ""}));
  EXPECT_EQ(canvas.row, 0);
  EXPECT_EQ(canvas.column, 3);
  EXPECT_TRUE(canvas.wrap_pending);

  canvas.put("ef");
  EXPECT_EQ(canvas.rows(), (Rows{"abcd", "ef", ""}));
  EXPECT_EQ(canvas.row, 1);
  EXPECT_EQ(canvas.column, 2);
  EXPECT_FALSE(canvas.wrap_pending);
}

TEST(ScreenImageTest, TheLastRowScrollsTheScreenUp) {
  Canvas canvas(3, 4);
  canvas.put("one");
  canvas.image.line_feed(canvas.row);
  canvas.column = 0;
  canvas.put("two");
  canvas.image.line_feed(canvas.row);
  canvas.column = 0;
  canvas.put("thrfour");  // wraps out of the last row
  EXPECT_EQ(canvas.rows(), (Rows{"two", "thrf", "our"}));
  EXPECT_EQ(canvas.row, 2);

  canvas.image.line_feed(canvas.row);
  EXPECT_EQ(canvas.rows(), (Rows{"thrf", "our", ""}));
  EXPECT_EQ(canvas.row, 2);
}

TEST(ScreenImageTest, ContinuationBytesStayInTheCellOfTheirCharacter) {
  Canvas canvas(2, 4);
  canvas.put("a\xC3\xA9z");  // "aéz": three cells
  EXPECT_EQ(canvas.column, 3);

  // A character in the last column keeps its continuation bytes on its own row.
  Canvas edge(2, 4);
  edge.put("abc\xE2\x82\xAC");  // "abc€"
  EXPECT_EQ(edge.rows(), (Rows{"abc\xE2\x82\xAC", ""}));
  EXPECT_TRUE(edge.wrap_pending);
  edge.put("x");
  EXPECT_EQ(edge.rows(), (Rows{"abc\xE2\x82\xAC", "x"}));

  // Redrawn over, the cell holds the new character only.
  canvas.column = 1;
  canvas.put("b");
  EXPECT_EQ(canvas.rows(), (Rows{"abz", ""}));
}

TEST(ScreenImageTest, ControlBytesAreShownAsQuestionMarks) {
  Canvas canvas(2, 10);
  EXPECT_EQ(canvas.put(std::string("a\tb\x1b[2J\x7f\0", 9)), "a?b?[2J??");
  EXPECT_EQ(canvas.rows(), (Rows{"a?b?[2J??", ""}));
}

TEST(ScreenImageTest, ClearingARowKeepsWhatIsLeftOfTheColumn) {
  Canvas canvas(2, 6);
  canvas.put("ab  cd");
  canvas.image.clear_row_from(0, 4);
  EXPECT_EQ(canvas.rows(), (Rows{"ab", ""}));
  canvas.put("x");  // the pending wrap after the last column
  canvas.image.clear();
  EXPECT_EQ(canvas.rows(), (Rows{"", ""}));
}

}  // namespace
}  // namespace lexomat
