/*
 * Writes the Pajek network file cosine.dat in three parts: a "*Vertices" header, one vertex line
 * per record of the word table, then "*Matrix" and one row of number texts per cosine record.
 * Printer output is switched on and pointed at the freshly erased file before the first line and
 * switched off after the last row. Each vertex is sized from the matrix table's column sums,
 * taking the column whose field name is the word's VARNAME.
 */
#include "cosine/pajek_export.h"

#include <cmath>
#include <string_view>

#include "cosine/row_text.h"
#include "cosine/word_label.h"
#include "runtime/console/console.h"
#include "runtime/files/files.h"
#include "runtime/numbers/numbers.h"
#include "runtime/tables/table.h"

namespace lexomat {
namespace {

constexpr const char* kPajekFile = "cosine.dat";
constexpr const char* kVerticesLine = "*Vertices ";
constexpr const char* kMatrixLine = "*Matrix ";
// Vertex line: number, ` "`, label, `" `, the coordinates, then the size twice.
constexpr std::string_view kCoordinates = "0.0 0.0 0.0 ";
constexpr std::string_view kXFact = " x_fact ";
constexpr std::string_view kYFact = " y_fact ";
// Computed numbers carry 6 decimals in this routine.
constexpr int kSizeDecimals = 6;

void write_vertex_lines(Console& out, const ColumnSums& statistics) {
  // matrix2 has the matrix's fields; the matrix is only read here.
  Table matrix = Table::open("matrix");
  Table words = Table::open("words");
  int word_field = words.field_position("WORD");
  int varname_field = words.field_position("VARNAME");
  // A word table without WORD gives empty labels. Without VARNAME, or with a varname that names no
  // matrix field, the total is 0 and the size is "0".
  for (words.go_top(); !words.eof(); words.skip()) {
    std::string label = word_field < 0 ? std::string() : word_label(words.text(word_field));
    int column = varname_field < 0 ? -1 : matrix.field_position(words.text(varname_field));
    double total = column < 0 ? 0.0 : statistics.sum(column);
    out.line(vertex_line(words.record_number(), label, vertex_size_text(total)));
  }
  words.close();
  matrix.close();
}

}  // namespace

std::string vertex_size_text(double total_count) {
  // The negated comparison also sends a NaN total to "0". For example, a total of 20 gives ln 20,
  // which is 2.995732 to 6 decimals.
  if (!(total_count > 0.0)) return "0";
  return number_text(std::log(total_count), kSizeDecimals);
}

std::string vertex_line(std::uint32_t number, const std::string& label, const std::string& size) {
  std::string line = std::to_string(number);
  line += " \"";
  line += label;
  line += "\" ";
  // kCoordinates ends in a blank and kXFact begins with one, so two blanks stand before x_fact.
  // For example: 3 "Cat" 0.0 0.0 0.0  x_fact 2.995732 y_fact 2.995732.
  line += kCoordinates;
  line += kXFact;
  line += size;
  line += kYFact;
  line += size;
  return line;
}

void write_pajek_file(const ColumnSums& statistics) {
  Table cosine_table = Table::open("cosine");
  // The old file is erased before printing is pointed at it, so the header is the first line of
  // cosine.dat.
  erase_files(kPajekFile);
  Console& out = console();
  out.set_printer(true);
  out.set_printer_file(kPajekFile);
  // The count comes from the cosine table's records, one per matrix field, and not from the word
  // table whose records give the vertex lines.
  out.line(kVerticesLine + std::to_string(cosine_table.record_count()));
  write_vertex_lines(out, statistics);
  out.line(kMatrixLine);
  RowText row(cosine_table);
  for (cosine_table.go_top(); !cosine_table.eof(); cosine_table.skip()) {
    check_interrupt();
    out.line(row.build(cosine_table));
  }
  // No line break after the last row: Pajek's file ends with the row's blank.
  out.set_printer(false);
  cosine_table.close();
}

}  // namespace lexomat
