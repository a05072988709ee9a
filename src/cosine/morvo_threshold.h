// What the co-word analysis draws from the column sums of the matrix table (one column per word,
// one record per document) beyond the sums themselves.
#pragma once

#include "runtime/numbers/column_sums.h"

namespace lexomat {

// The Morvo-Tamberlinck threshold: the two largest column ratios S_w / sqrt(Q_w) (a word with
// Q_w = 0 has ratio 0) multiplied together and divided by the number of documents; 0 without
// documents.
double morvo_threshold(const ColumnSums& sums);

}  // namespace lexomat
