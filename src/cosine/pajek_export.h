// cosine.dat: the cosine table as a Pajek network, one vertex per word sized by the logarithm
// of the word's total count.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/numbers/column_sums.h"
#include "runtime/tables/table.h"

namespace lexomat {

// The size text of a word with this total count: its natural logarithm with 6 decimals, or "0"
// when the total is not positive.
std::string vertex_size_text(double total_count);

// A vertex line: number, quoted label, three zero coordinates and the size as x_fact and y_fact.
std::string vertex_line(std::uint32_t number, const std::string& label, const std::string& size);

// Writes cosine.dat from the tables "cosine" and "words" through printer output (closing
// coocc.dat), every line also shown on the console. The vertex sizes come from the matrix
// table's column sums in `statistics`, each word's column found as the matrix field named by its
// varname. Leaves printer output off and no table open.
void write_pajek_file(const ColumnSums& statistics);

}  // namespace lexomat
