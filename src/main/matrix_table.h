// The matrix table matrix.dbf: one N 5 0 field per word (named by its varname), one record per
// document holding the word counts.
#pragma once

namespace lexomat {

// Run-sequence step 10: the structure table "temp", the empty matrix table, and one record of
// counts per document 1 to the whole part of `v2`.
void build_matrix_table(double v2);

}  // namespace lexomat
