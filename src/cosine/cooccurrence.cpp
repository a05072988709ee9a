#include "cosine/cooccurrence.h"

#include <cmath>
#include <string>

#include "runtime/console/console.h"
#include "runtime/numbers/numbers.h"
#include "runtime/tables/record_image.h"

namespace lexomat {

namespace {

// cell_cosine of every cell of row i, the diagonal taken as 0. Every quotient is worked out and
// the ones of a zero sum of squares replaced afterwards, so that the loop has no branch and the
// compiler takes several cells per instruction; the quotients are the same to the bit.
void row_cosines(const double* cooccurrences, int i, const std::vector<double>& squares, int count,
                 std::vector<double>& cosines) {
  const auto n = static_cast<std::size_t>(count);
  const double squares_i = squares[static_cast<std::size_t>(i)];
  const double* squares_j = squares.data();
  double* out = cosines.data();
  for (std::size_t j = 0; j < n; ++j) {
    const double quotient = cooccurrences[j] / std::sqrt(squares_i * squares_j[j]);
    const bool defined = (squares_i > 0.0) & (squares_j[j] > 0.0);
    out[j] = defined ? quotient : 0.0;
  }
  // The diagonal of the co-occurrence table is never written: it reads 0.
  out[i] = cell_cosine(0.0, squares_i, squares_i);
}

}  // namespace

StoredCooccurrences fill_cooccurrences(Table& coocc, const ColumnSums& statistics) {
  int n = statistics.column_count();
  StoredCooccurrences stored{&statistics, std::vector<bool>(static_cast<std::size_t>(n))};
  RecordImage row(coocc);
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    coocc.go_to(static_cast<std::uint32_t>(i) + 1);
    const double* products = statistics.row(i);
    // A row with a value too wide for its field is written cell by cell, so that the error box
    // comes at that cell.
    // A whole number is stored as its exact digits, so its image reads back as the same value.
    bool whole = false;
    if (row.put_numbers(products, i, whole)) {
      coocc.put_record_image(row.bytes());
      stored.exact_rows[static_cast<std::size_t>(i)] = whole;
      continue;
    }
    for (int j = 0; j < n; ++j) {
      if (j != i) coocc.put_number(j, products[j]);
    }
  }
  return stored;
}

double cell_cosine(double cooccurrence, double squares_i, double squares_j) {
  if (!(squares_i > 0.0 && squares_j > 0.0)) return 0.0;
  return cooccurrence / std::sqrt(squares_i * squares_j);
}

CosineMeans fill_cosines(Table& cosine_table, Table& coocc,
                         const std::vector<double>& stored_squares,
                         const StoredCooccurrences& stored) {
  int n = cosine_table.field_count();
  const RecordImage coocc_layout(coocc);
  RecordImage row(cosine_table);
  std::vector<double> cosines(static_cast<std::size_t>(n));
  std::vector<double> read_row(static_cast<std::size_t>(n));
  double vmean = 0.0;
  double vmean2 = 0.0;
  double positive_count = 0.0;
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    cosine_table.go_to(static_cast<std::uint32_t>(i) + 1);
    const double* cooccurrences = read_row.data();
    if (stored.is_exact(i)) {
      cooccurrences = stored.statistics->row(i);
    } else {
      coocc.go_to(static_cast<std::uint32_t>(i) + 1);
      const std::string_view image = coocc.record_image();
      for (int j = 0; j < n; ++j)
        read_row[static_cast<std::size_t>(j)] = coocc_layout.cell(image, j);
    }
    row_cosines(cooccurrences, i, stored_squares, n, cosines);
    // The means add the cells in row order, one by one, as the rules give them: a sum in another
    // order could differ in its last bits, and the means are shown to the last digit.
    for (int j = 0; j < n; ++j) {
      double h3 = cosines[static_cast<std::size_t>(j)];
      vmean += h3;
      if (h3 > 0.0) {
        vmean2 += h3;
        positive_count += 1.0;
      }
    }
    cosines[static_cast<std::size_t>(i)] = 0.0;
    if (row.put_numbers(cosines.data(), -1)) {
      cosine_table.put_record_image(row.bytes());
      continue;
    }
    for (int j = 0; j < n; ++j) cosine_table.put_number(j, cosines[static_cast<std::size_t>(j)]);
  }
  CosineMeans means;
  means.vmean = divide_or_zero(vmean, static_cast<double>(n) * (n - 1));
  means.vmean2 = divide_or_zero(vmean2, positive_count);
  return means;
}

}  // namespace lexomat
