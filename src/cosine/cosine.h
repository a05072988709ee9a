// The co-word half of the run: from matrix.dbf, the tables coocc, cosine and matrix2, the DL and
// Pajek files, and the closing statistics on the console.
#pragma once

#include <optional>

#include "runtime/numbers/column_sums.h"

namespace lexomat {

// Builds coocc, cosine and matrix2 from the matrix table, writes coocc.dat and cosine.dat, and
// shows the closing statistics. Starts and ends with no table open. `counted`, when given, are
// the completed column sums of the matrix table as it stands, which then need not be read back
// from its records.
void cosine(std::optional<ColumnSums> counted = std::nullopt);

}  // namespace lexomat
