// The co-word analysis: from the matrix table to the result tables, the export files and the
// closing statistics.
#include "cosine/cosine.h"

#include <utility>

#include "cosine/closing_statistics.h"
#include "cosine/cooccurrence.h"
#include "cosine/dl_export.h"
#include "cosine/pajek_export.h"
#include "cosine/result_tables.h"
#include "runtime/files/files.h"

namespace lexomat {

void cosine(std::optional<ColumnSums> counted) {
  // Both result tables hold one blank record per word before any value is known: the values then
  // go into records that are already there.
  ResultTables tables = build_result_tables();
  // The column sums come from the matrix stage when it gathered them while counting, and
  // from the matrix records otherwise; the threshold is made from them.
  Matrix2 matrix2 = build_matrix2(std::move(counted));
  double vmorvo = matrix2.vmorvo;
  StoredCooccurrences stored = fill_cooccurrences(tables.coocc, matrix2.statistics);
  tables.coocc.close();
  // The cosines are worked out from the co-occurrences as the table holds them: a count too wide
  // for its field was left blank, and counts as 0 there.
  Table coocc = Table::open("coocc");
  CosineMeans means = fill_cosines(tables.cosine, coocc, matrix2.stored_squares, stored);
  coocc.close();
  tables.cosine.close();
  // Only table files: a user's word list named temp*.txt stays.
  erase_files({"temp*.dbf", "wftem*.dbf"});
  write_dl_file();
  // The Pajek vertex sizes are the column sums: the matrix is not read again for them.
  write_pajek_file(matrix2.statistics);
  show_closing_statistics(means.vmean, means.vmean2, vmorvo);
}

}  // namespace lexomat
