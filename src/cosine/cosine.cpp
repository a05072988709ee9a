// The co-word analysis: from the matrix table to the result tables, the export files and the
// closing statistics, in nine steps.
#include "cosine/cosine.h"

#include <utility>

#include "cosine/closing_statistics.h"
#include "cosine/cooccurrence.h"
#include "cosine/dl_export.h"
#include "cosine/pajek_export.h"
#include "cosine/result_tables.h"
#include "runtime/files.h"

namespace lexomat {

void cosine(std::optional<ColumnSums> counted) {
  // step 1: the empty co-occurrence and cosine tables, one blank record per word
  ResultTables tables = build_result_tables();
  // step 2: matrix2, the column statistics and the threshold
  Matrix2 matrix2 = build_matrix2(std::move(counted));
  double vmorvo = matrix2.vmorvo;
  // step 3: the co-occurrences
  StoredCooccurrences stored = fill_cooccurrences(tables.coocc, matrix2.statistics);
  tables.coocc.close();
  // step 4: the cosines and the two means, from the co-occurrences as the table holds them
  Table coocc = Table::open("coocc");
  CosineMeans means = fill_cosines(tables.cosine, coocc, matrix2.stored_squares, stored);
  coocc.close();
  tables.cosine.close();
  // step 5: the scratch tables (only table files: a user's temp*.txt stays)
  erase_files({"temp*.dbf", "wftem*.dbf"});
  // step 6: coocc.dat for UCINET
  write_dl_file();
  // step 7: cosine.dat for Pajek, its vertex sizes from the column sums of step 2
  write_pajek_file(matrix2.statistics);
  // step 8: the statistics on a cleared screen
  show_closing_statistics(means.vmean, means.vmean2, vmorvo);
  // step 9: every table is closed by now
}

}  // namespace lexomat
