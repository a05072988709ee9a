// The contents of the two result tables: the co-occurrence of every pair of different words, and
// its cosine-normalised form with the two mean cosines.
#pragma once

#include <vector>

#include "runtime/numbers/column_sums.h"
#include "runtime/tables/table.h"

namespace lexomat {

// The co-occurrence rows whose stored cells read back as the values computed: every cell of such a
// row held a whole number that fitted, so row i of the table reads statistics.row(i) off the
// diagonal (which reads 0). The other rows must be read from the table.
struct StoredCooccurrences {
  const ColumnSums* statistics = nullptr;
  std::vector<bool> exact_rows;

  bool is_exact(int row) const {
    return statistics != nullptr && exact_rows[static_cast<std::size_t>(row)];
  }
};

// Writes C(i,j) into record i, field j of `coocc` for every i != j, row by row; the diagonal stays
// blank. A co-occurrence too wide for its field is left blank and raises the error box at that
// cell (and again at its mirror cell).
StoredCooccurrences fill_cooccurrences(Table& coocc, const ColumnSums& statistics);

struct CosineMeans {
  double vmean = 0.0;   // over all pairs of different words
  double vmean2 = 0.0;  // over the pairs with a positive cosine
};

// The cosine of one cell from the values as the tables hold them: C / sqrt(Q_i * Q_j) when both
// sums of squares are positive, else 0.
double cell_cosine(double cooccurrence, double squares_i, double squares_j);

// Writes the cosine of every cell (the diagonal 0) into `cosine_table`, row by row, from the
// co-occurrences as the records of `coocc` read (a blank cell reads 0) and the sums of squares as
// the sum-of-squares record reads them (`stored_squares`), and returns the two means. The rows
// `stored` knows are taken from memory instead of being read back and parsed.
CosineMeans fill_cosines(Table& cosine_table, Table& coocc,
                         const std::vector<double>& stored_squares,
                         const StoredCooccurrences& stored = {});

}  // namespace lexomat
