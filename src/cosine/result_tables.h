// The tables the co-word analysis writes before anything is computed: the empty co-occurrence
// and cosine tables, and matrix2, the matrix with each word's sum of squares as a last record.
#pragma once

#include <optional>
#include <vector>

#include "runtime/numbers/column_sums.h"
#include "runtime/tables/table.h"

namespace lexomat {

struct ResultTables {
  Table coocc;   // one N 6 field per matrix field
  Table cosine;  // one N 10 6 field per matrix field
};

// From the matrix table's structure, by way of the structure table "temp": "coocc" and "cosine",
// each with one blank record per word, open and on their first record.
ResultTables build_result_tables();

struct Matrix2 {
  ColumnSums statistics;
  // Q_w as the sum-of-squares record holds it: 0 where Q_w did not fit and was left blank.
  std::vector<double> stored_squares;
  double vmorvo = 0.0;
};

// Copies "matrix" to "matrix2", gathers the column sums in one pass over its records unless
// `counted` already holds them (completed), and appends the sum-of-squares record (an
// overflowing Q raises the error box, word by word). matrix2 is closed again on return.
Matrix2 build_matrix2(std::optional<ColumnSums> counted);

}  // namespace lexomat
