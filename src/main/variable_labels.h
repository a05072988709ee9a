// varlist.sps: an SPSS variable label for every word of the word table.
#pragma once

namespace lexomat {

// Run-sequence step 14: writes the label lines through alternate output into "varlist.sps".
void write_variable_labels();

}  // namespace lexomat
