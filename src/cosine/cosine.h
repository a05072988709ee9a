// The co-word half of the run: from matrix.dbf, the tables coocc, cosine and matrix2, the DL and
// Pajek files, and the closing statistics on the console.
#pragma once

namespace lexomat {

// Run-sequence step 12. Starts and ends with no table open; leaves the decimals setting at 6.
void cosine();

}  // namespace lexomat
