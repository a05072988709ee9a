// varlist.sps: an SPSS variable label for every word of the word table.
#pragma once

namespace lexomat {

// Writes the label lines through alternate output into "varlist.sps", and on the screen.
void write_variable_labels();

}  // namespace lexomat
