#include "runtime/tables/record_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

// A record made in an image reads back through the table exactly as one stored field by field.
TEST(RecordImageTest, ImagesAreTheTablesOwnRecords) {
  testing::ScratchDirectory scratch;
  Table table =
      Table::create("t", {{"NAME", 'C', 4, 0}, {"COUNT", 'N', 5, 0}, {"RATE", 'N', 6, 2}});
  EXPECT_EQ(RecordImage(table).bytes(), std::string(1 + 4 + 5 + 6, ' '));

  const struct {
    double count;
    double rate;
  } kRows[] = {{42, 1.005}, {-1234, -9.995}, {99999, 999.994}, {0, -0.001}};
  for (const auto& row : kRows) {
    RecordImage image(table);
    EXPECT_TRUE(image.put_number(1, row.count));
    EXPECT_TRUE(image.put_number(2, row.rate));
    table.append_blank();
    table.put_number(1, row.count);
    table.put_number(2, row.rate);
    SCOPED_TRACE(row.count);
    EXPECT_EQ(image.bytes(), table.record_image());
    EXPECT_EQ(image.field(image.bytes(), 2), table.field_image(2));
    EXPECT_EQ(image.cell(image.bytes(), 1), table.number(1));
    EXPECT_EQ(image.cell(table.record_image(), 2), table.number(2));
  }
}

TEST(RecordImageTest, AValueThatDoesNotFitLeavesTheFieldBlank) {
  testing::ScratchDirectory scratch;
  Table table = Table::create("t", {{"A", 'N', 3, 0}, {"B", 'N', 3, 0}});
  RecordImage image(table);
  EXPECT_TRUE(image.put_number(0, -99));
  EXPECT_FALSE(image.put_number(1, 1000));
  EXPECT_EQ(image.bytes(), " -99   ");
  EXPECT_FALSE(image.put_number(0, 999.5));
  EXPECT_EQ(image.field(image.bytes(), 0), "   ");
  EXPECT_EQ(image.cell(image.bytes(), 0), 0.0);
}

// A row stored at once is the row stored field by field, the skipped field blank, for a layout of
// one shape (written as one run of cells) and for a mixed one; a value that does not fit stops the
// row at its field, which is left blank, the fields after it as they were.
TEST(RecordImageTest, RowsStoredAtOnceAreRowsStoredFieldByField) {
  testing::ScratchDirectory scratch;
  Table uniform = Table::create("u", {{"A", 'N', 6, 0}, {"B", 'N', 6, 0}, {"C", 'N', 6, 0}});
  Table mixed = Table::create("m", {{"A", 'N', 4, 0}, {"B", 'N', 10, 6}, {"C", 'N', 6, 0}});
  for (Table* table : {&uniform, &mixed}) {
    const double kValues[] = {-999, 0.333, 1024};
    for (int skipped : {-1, 0, 1, 2}) {
      SCOPED_TRACE(table->file_name() + " skipping " + std::to_string(skipped));
      RecordImage by_row(*table);
      RecordImage by_field(*table);
      EXPECT_TRUE(by_row.put_numbers(kValues, -1));  // every field written over
      for (int k = 0; k < 3; ++k) {
        if (k != skipped) {
          EXPECT_TRUE(by_field.put_number(k, kValues[k]));
        }
      }
      EXPECT_TRUE(by_row.put_numbers(kValues, skipped));
      EXPECT_EQ(by_row.bytes(), by_field.bytes());
    }
    SCOPED_TRACE(table->file_name());
    const double kTooWide[] = {7, 1e7, 8};
    RecordImage by_row(*table);
    RecordImage by_field(*table);
    EXPECT_TRUE(by_field.put_number(0, 7));
    EXPECT_FALSE(by_field.put_number(1, 1e7));
    EXPECT_FALSE(by_row.put_numbers(kTooWide, -1));
    EXPECT_EQ(by_row.bytes(), by_field.bytes());
  }
}

// A row tells whether every value it stored was whole; the skipped field's value is not stored.
TEST(RecordImageTest, RowsTellWhetherEveryValueStoredWasWhole) {
  testing::ScratchDirectory scratch;
  Table uniform = Table::create("u", {{"A", 'N', 6, 0}, {"B", 'N', 6, 0}, {"C", 'N', 6, 0}});
  Table mixed = Table::create("m", {{"A", 'N', 4, 0}, {"B", 'N', 10, 6}, {"C", 'N', 6, 0}});
  struct Case {
    double values[3];
    int skipped;
    bool whole;
  } cases[] = {
      {{1, 2, 3}, -1, true},   {{1, 2.5, 3}, -1, false}, {{1, 2.5, 3}, 1, true},
      {{0.5, 2, 3}, 0, true},  {{1, 2, 3.5}, 2, true},   {{0.5, 2, 3}, 2, false},
      {{1, 2, 3.5}, 0, false}, {{1, -0.0, 3}, -1, true},
  };
  for (Table* table : {&uniform, &mixed}) {
    RecordImage row(*table);
    RecordImage plain(*table);
    for (const Case& c : cases) {
      SCOPED_TRACE(table->file_name() + " skipping " + std::to_string(c.skipped));
      bool whole = !c.whole;
      EXPECT_TRUE(row.put_numbers(c.values, c.skipped, whole));
      EXPECT_EQ(whole, c.whole);
      EXPECT_TRUE(plain.put_numbers(c.values, c.skipped));
      EXPECT_EQ(row.bytes(), plain.bytes());
    }
  }
}

// The cells that do not read 0 are found wherever a record differs from the zero record: in
// fields narrower and wider than the eight bytes compared at a time, in blank cells (which read
// 0), in images of 0 written otherwise, and in a record cut short.
TEST(RecordImageTest, NonzeroCellsAreTheCellsThatDoNotRead0) {
  testing::ScratchDirectory scratch;
  Table table = Table::create(
      "t",
      {{"A", 'N', 3, 0}, {"B", 'N', 12, 2}, {"C", 'C', 2, 0}, {"D", 'N', 1, 0}, {"E", 'N', 9, 0}});
  const RecordImage image(table);
  const std::string zero =
      " "
      "  0"
      "        0.00"
      "  "
      "0"
      "        0";
  const struct {
    std::string record;
    std::vector<double> values;  // per field, 0 for none
  } kCases[] = {
      {zero, {0, 0, 0, 0, 0}},
      {std::string(zero.size(), ' '), {0, 0, 0, 0, 0}},
      {" "
       "  7"
       "       -0.50"
       "xy"
       "9"
       "       12",
       {7, -0.5, 0, 9, 12}},
      {" "
       "0  "
       "         0.0"
       "  "
       "0"
       "000000000",
       {0, 0, 0, 0, 0}},
      {" "
       "999"
       "    12345.67"
       "  "
       " "
       "        1",
       {999, 12345.67, 0, 0, 1}},
      {" "
       " 42",
       {42, 0, 0, 0, 0}},
  };
  std::vector<NumberCell> cells = {{4, 1.0}};  // emptied first
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.record);
    image.read_nonzero_cells(c.record, cells);
    std::vector<double> values(5, 0.0);
    int last = -1;
    for (const NumberCell& cell : cells) {
      EXPECT_GT(cell.position, last);
      last = cell.position;
      EXPECT_NE(cell.value, 0.0);
      values[static_cast<std::size_t>(cell.position)] = cell.value;
    }
    EXPECT_EQ(values, c.values);
  }
}

}  // namespace
}  // namespace lexomat
