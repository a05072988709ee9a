// The sums of a numeric table's columns that the co-word analysis rests on, gathered record by
// record in record order: each column's total S, and the products of every pair of columns
// summed over the records (the matrix X^T X, whose diagonal is each column's sum of squares Q).
//
// The matrix stage gathers them from the counts as it writes them and hands them to the co-word
// analysis, which otherwise gathers them in a pass over the matrix table's records: the two give
// the same sums, bit for bit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/numbers/zeroed_doubles.h"
#include "runtime/tables/record_image.h"
#include "runtime/tables/record_layout.h"
#include "runtime/tables/table.h"

namespace lexomat {

class ColumnSums {
 public:
  // One column per field of `table`, in field order.
  explicit ColumnSums(const Table& table);

  // Adds one record: a whole record image, deleted mark first. Cells count as the table reads
  // them (a blank cell is 0). Records must come in record order, so that every sum is taken in
  // the same order as a pass over the table would take it.
  void add_record(std::string_view record_image);
  // Adds one record given by its cells that are not 0, in field order. Every sum comes out the
  // same, bit for bit, as from add_record() of a record whose cells read these values.
  void add_record(const std::vector<NumberCell>& nonzero_cells);

  int column_count() const { return column_count_; }
  std::uint32_t record_count() const { return record_count_; }
  // S_c: the column's total.
  double sum(int column) const { return sums_[static_cast<std::size_t>(column)]; }
  // Q_c: the sum of the column's squared values.
  double sum_of_squares(int column) const { return product_sum(column, column); }
  // C(i,j): the sum over the records of the two columns' values multiplied; C(i,j) = C(j,i).
  double product_sum(int i, int j) const;
  // Once every record is added: fills in the lower half of C, so that row(i) is C(i, 0..n-1).
  void complete();
  const double* row(int i) const;

 private:
  int column_count_ = 0;
  std::uint32_t record_count_ = 0;
  RecordImage reader_;  // finds the cells of a record image that are not 0
  std::vector<double> sums_;
  ZeroedDoubles products_;           // C, n x n row by row; the upper triangle until complete()
  std::vector<NumberCell> nonzero_;  // the current record's nonzero cells, reused
};

}  // namespace lexomat
