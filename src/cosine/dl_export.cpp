/*
 * Writes coocc.dat in DL full-matrix form by sending console printer output to that file. Header
 * lines come first, with N the coocc record count, then one label line per words record and one
 * line per coocc row as RowText builds it.
 */
#include "cosine/dl_export.h"

#include <string>

#include "cosine/row_text.h"
#include "cosine/word_label.h"
#include "runtime/console/console.h"
#include "runtime/files/files.h"
#include "runtime/tables/table.h"

namespace lexomat {
namespace {

constexpr const char* kDlFile = "coocc.dat";
constexpr const char* kDlHeader = "DL";
constexpr const char* kDlSize = "N=";
constexpr const char* kDlFormat = "FORMAT = FULLMATRIX DIAGONAL PRESENT";
constexpr const char* kDlLabels = "LABELS:";
constexpr const char* kDlData = "DATA:";

// Labels follow the words records in order; without a WORD field each record still gives an empty
// line, so the label count stays the same.
void write_word_labels(Console& out) {
  Table words = Table::open("words");
  int word_field = words.field_position("WORD");
  for (words.go_top(); !words.eof(); words.skip()) {
    out.line(word_field < 0 ? std::string() : word_label(words.text(word_field)));
  }
  words.close();
}

}  // namespace

void write_dl_file() {
  Table coocc = Table::open("coocc");
  erase_files(kDlFile);
  Console& out = console();
  out.set_printer(true);
  out.set_printer_file(kDlFile);
  out.line(kDlHeader);
  out.line(kDlSize + std::to_string(coocc.record_count()));
  out.line(kDlFormat);
  out.line(kDlLabels);
  write_word_labels(out);
  out.line(kDlData);
  RowText row(coocc);
  for (coocc.go_top(); !coocc.eof(); coocc.skip()) {
    // Checked once per row, so a long export can be interrupted between rows.
    check_interrupt();
    out.line(row.build(coocc));
  }
  // The DL reader wants the last row ended, unlike Pajek's.
  out.line();
  // Turning the printer off keeps later console lines out of coocc.dat.
  out.set_printer(false);
  coocc.close();
}

}  // namespace lexomat
