/*
 * Checks that column sums gather, over the records added, each column's sum and sum of squares and
 * the product sums of every pair of columns, reading cells as the table reads them. Records come
 * in whole through count_record or as lists of nonzero cells. The full product matrix, lower half
 * included, is read through row() after complete().
 */
#include "runtime/numbers/column_sums.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "count_table.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::count_record;
using testing::CountTable;

TEST(ColumnSumsTest, SumsTheCellsAsTheTableReadsThem) {
  CountTable matrix(4);
  ColumnSums sums(matrix.table());
  // A blank cell reads as zero. Column 1 sums 2 + 0 + 0 = 2, and column 3 sums 0 − 2 + 1.5 = −0.5,
  // with squares 4 + 2.25 = 6.25.
  sums.add_record(count_record({"1", "2", "0", ""}));
  sums.add_record(count_record({"3", "", "1", "-2"}));
  sums.add_record(count_record({"0", "0", "0", "1.5"}));
  // The all-zero record still counts.
  EXPECT_EQ(3u, sums.record_count());
  const double kSums[] = {4, 2, 1, -0.5};
  const double kSquares[] = {10, 4, 1, 6.25};
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(kSums[w], sums.sum(w));
    EXPECT_EQ(kSquares[w], sums.sum_of_squares(w));
  }
  // Product sums do not depend on the order of their columns. Column 0 times column 3 gives 1·0 +
  // 3·(−2) + 0·1.5 = −6.
  EXPECT_EQ(2.0, sums.product_sum(0, 1));
  EXPECT_EQ(2.0, sums.product_sum(1, 0));
  EXPECT_EQ(3.0, sums.product_sum(0, 2));
  EXPECT_EQ(0.0, sums.product_sum(1, 2));
  EXPECT_EQ(-6.0, sums.product_sum(0, 3));
  EXPECT_EQ(-2.0, sums.product_sum(2, 3));
}

TEST(ColumnSumsTest, CompleteMirrorsEveryProductIntoTheLowerHalf) {
  std::mt19937 random(11);
  // The sizes fall on both sides of 8, 16, 32 and 64 and go past them, and the fixed seed makes
  // every run the same.
  for (int n : {1, 2, 7, 8, 9, 16, 17, 31, 32, 33, 40, 64, 65, 100}) {
    SCOPED_TRACE(n);
    CountTable matrix(n);
    ColumnSums sums(matrix.table());
    // The products summed plainly, in full; small whole counts keep every sum exact.
    std::vector<std::vector<double>> expected(n, std::vector<double>(n, 0.0));
    for (int d = 0; d < 6; ++d) {
      std::vector<int> counts;
      std::vector<std::string> cells;
      for (int w = 0; w < n; ++w) {
        // Counts from 0 to 3 over six records keep every product sum at or below 54.
        counts.push_back(static_cast<int>(random() % 4));
        cells.push_back(std::to_string(counts.back()));
      }
      sums.add_record(count_record(cells));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) expected[i][j] += counts[i] * counts[j];
    }
    sums.complete();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // After complete(), row() and product_sum must both give the whole matrix, not only its
        // upper half.
        ASSERT_EQ(expected[i][j], sums.row(i)[j]) << i << ", " << j;
        ASSERT_EQ(expected[i][j], sums.product_sum(i, j)) << i << ", " << j;
      }
    }
  }
}

// The sums of records given by their nonzero cells are those of the records as the table reads
// them.
TEST(ColumnSumsTest, NonzeroCellsGiveTheSumsOfTheirRecords) {
  CountTable matrix(3);
  ColumnSums from_records(matrix.table());
  ColumnSums from_cells(matrix.table());
  from_records.add_record(count_record({"2", "", "7"}));
  from_records.add_record(count_record({"0", "0", "0"}));
  from_records.add_record(count_record({"", "5", "1"}));
  // Each cell pairs a column with its value, and unlisted columns are zero. An empty list still
  // adds a record.
  from_cells.add_record({{0, 2}, {2, 7}});
  from_cells.add_record(std::vector<NumberCell>{});
  from_cells.add_record({{1, 5}, {2, 1}});
  from_records.complete();
  from_cells.complete();
  EXPECT_EQ(3u, from_cells.record_count());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(from_records.sum(i), from_cells.sum(i));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(from_records.row(i)[j], from_cells.row(i)[j]);
  }
}

}  // namespace
}  // namespace lexomat
