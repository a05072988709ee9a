// coocc.dat: the co-occurrence table in UCINET's DL full-matrix format, with the word labels.
#pragma once

namespace lexomat {

// Writes coocc.dat from the tables "coocc" and "words" through printer output, every line also
// shown on the console. Leaves printer output off with coocc.dat still its file, and no table
// open.
void write_dl_file();

}  // namespace lexomat
