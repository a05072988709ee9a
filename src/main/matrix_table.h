// The matrix table matrix.dbf: one N 5 0 field per word (named by its varname), one record per
// document holding the word counts.
#pragma once

#include <optional>

#include "runtime/numbers/column_sums.h"

namespace lexomat {

// Makes the matrix table from the structure table "temp" (one field per word) and writes one
// record of counts for each of the documents 1 to the whole part of `v2`. Returns the column
// sums of the table, taken from the counts as they were written, when every record holds exactly
// its counts; nothing otherwise, and the sums must be read from the table.
std::optional<ColumnSums> build_matrix_table(double v2);

}  // namespace lexomat
