// The co-word half of the run: from matrix.dbf, the tables coocc, cosine and matrix2, the DL and
// Pajek files, and the closing statistics on the console.
#pragma once

namespace lexomat {

// Builds coocc, cosine and matrix2 from the matrix table, writes coocc.dat and cosine.dat, and
// shows the closing statistics. Starts and ends with no table open.
void cosine();

}  // namespace lexomat
