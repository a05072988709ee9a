/*
 * Gathers each column's total and the upper triangle of X^T X from a record's nonzero cells only,
 * then mirrors that triangle into the lower half in complete(). The image overload reads the cells
 * into the reused nonzero_ buffer and passes them to the vector overload, so both paths sum in the
 * same order.
 */
#include "runtime/numbers/column_sums.h"

#include <utility>

namespace lexomat {

ColumnSums::ColumnSums(const Table& table) : column_count_(table.field_count()), reader_(table) {
  auto n = static_cast<std::size_t>(column_count_);
  sums_.assign(n, 0.0);
  products_ = ZeroedDoubles(n * n);
  nonzero_.reserve(n);
}

double ColumnSums::product_sum(int i, int j) const {
  // Swapping sends every lookup to the upper triangle, the only half filled before complete():
  // (3,1) reads row 1, column 3.
  if (i > j) std::swap(i, j);
  return products_[static_cast<std::size_t>(i) * static_cast<std::size_t>(column_count_) +
                   static_cast<std::size_t>(j)];
}

const double* ColumnSums::row(int i) const {
  return products_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(column_count_);
}

void ColumnSums::complete() {
  const auto n = static_cast<std::size_t>(column_count_);
  double* products = products_.data();
  for (std::size_t i = 1; i < n; ++i) {
    // Copies each upper entry to its mirror; it must come after the last add_record, or the lower
    // half goes stale.
    for (std::size_t j = 0; j < i; ++j) products[i * n + j] = products[j * n + i];
  }
}

void ColumnSums::add_record(std::string_view record_image) {
  reader_.read_nonzero_cells(record_image, nonzero_);
  add_record(nonzero_);
}

void ColumnSums::add_record(const std::vector<NumberCell>& nonzero_cells) {
  ++record_count_;
  // Only the nonzero cells contribute; adding the zero products would not change any sum.
  // The nonzero cells come in field order, so every product lands in the upper triangle.
  for (std::size_t a = 0; a < nonzero_cells.size(); ++a) {
    const NumberCell& cell = nonzero_cells[a];
    sums_[static_cast<std::size_t>(cell.position)] += cell.value;
    double* upper_row = products_.data() + static_cast<std::size_t>(cell.position) *
                                               static_cast<std::size_t>(column_count_);
    // Starting b at a adds each value's square to the diagonal: cells 2 (value 3) and 5 (value 4)
    // add 9 to Q_2, 12 to C(2,5) and 16 to Q_5.
    for (std::size_t b = a; b < nonzero_cells.size(); ++b) {
      upper_row[nonzero_cells[b].position] += cell.value * nonzero_cells[b].value;
    }
  }
}

}  // namespace lexomat
