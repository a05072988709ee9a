#include "cosine/result_tables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cosine/morvo_threshold.h"
#include "runtime/console/console.h"
#include "runtime/files/files.h"
#include "runtime/numbers/cell_kernels.h"
#include "runtime/tables/structure_table.h"

namespace lexomat {
namespace {

constexpr const char* kMatrixTable = "matrix";
constexpr const char* kMatrix2Table = "matrix2";
constexpr const char* kStructureTable = "temp";
constexpr const char* kStructureFile = "temp.dbf";
constexpr const char* kCooccurrenceTable = "coocc";
constexpr const char* kCooccurrenceFile = "coocc.dbf";
constexpr const char* kCosineTable = "cosine";
constexpr const char* kCosineFile = "cosine.dbf";

// Co-occurrences are whole numbers up to 999999; cosines have 6 decimals.
constexpr int kCooccurrenceWidth = 6;
constexpr int kCooccurrenceDecimals = 0;
constexpr int kCosineWidth = 10;
constexpr int kCosineDecimals = 6;
// Their cells are written a whole row at a time, each by the kernel of its shape.
static_assert(has_cell_kernel({kCooccurrenceWidth, 0}));
static_assert(has_cell_kernel({kCosineWidth, kCosineDecimals}));

// The structure table made anew with one row per name, every row with this width and these
// decimals.
void write_structure(const std::vector<std::string>& names, int width, int decimals) {
  std::vector<StructureRow> rows;
  rows.reserve(names.size());
  for (const std::string& name : names) rows.push_back({name, 'N', width, decimals});
  rewrite_structure(kStructureTable, rows);
}

Table create_result_table(const char* name, const char* file_name) {
  erase_files(file_name);
  return create_from_structure(name, kStructureTable);
}

// One blank record per field: record i belongs to word i. They reach the file as they are filled
// in, or blank when the table is closed before that.
void append_word_records(Table& table) {
  table.append_blanks(static_cast<std::uint32_t>(table.field_count()));
  table.go_top();
}

}  // namespace

ResultTables build_result_tables() {
  // The result tables take the matrix table's fields, one per word, with their own shape.
  std::vector<std::string> names;
  {
    Table matrix = Table::open(kMatrixTable);
    for (int field = 0; field < matrix.field_count(); ++field) {
      names.push_back(matrix.field(field).name);
    }
    matrix.close();
  }
  erase_files(kStructureFile);
  write_structure(names, kCooccurrenceWidth, kCooccurrenceDecimals);
  Table coocc = create_result_table(kCooccurrenceTable, kCooccurrenceFile);
  write_structure(names, kCosineWidth, kCosineDecimals);
  Table cosine_table = create_result_table(kCosineTable, kCosineFile);
  append_word_records(coocc);
  append_word_records(cosine_table);
  return {std::move(coocc), std::move(cosine_table)};
}

Matrix2 build_matrix2(std::optional<ColumnSums> counted) {
  // matrix2's records are the matrix's records byte for byte, so the sums are taken while the
  // matrix is still open, in one pass over it, when they are not in hand already.
  Table matrix = Table::open(kMatrixTable);
  matrix.copy_to(kMatrix2Table);
  Matrix2 result{counted ? std::move(*counted) : ColumnSums(matrix), {}, 0.0};
  ColumnSums& statistics = result.statistics;
  if (!counted) {
    matrix.for_each_record([&] {
      check_interrupt();
      statistics.add_record(matrix.record_image());
    });
    statistics.complete();
  }
  matrix.close();

  Table matrix2 = Table::open(kMatrix2Table);
  // The sum-of-squares record. Q is stored word by word, so overflow errors come in field order.
  matrix2.append_blank();
  for (int w = 0; w < statistics.column_count(); ++w) {
    double q = statistics.sum_of_squares(w);
    matrix2.put_number(w, q);
    result.stored_squares.push_back(matrix2.number(w));
  }
  matrix2.close();
  // The threshold uses the computed sums of squares, also where one did not fit its field.
  result.vmorvo = morvo_threshold(statistics);
  return result;
}

}  // namespace lexomat
