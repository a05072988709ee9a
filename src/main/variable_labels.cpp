// varlist.sps: the SPSS syntax that labels every word's variable with the word itself. The
// lines are console lines copied into the file through alternate output.
#include "main/variable_labels.h"

#include <string>
#include <string_view>

#include "runtime/ascii.h"
#include "runtime/console/console.h"
#include "runtime/tables/table.h"

namespace lexomat {

namespace {

// A label is quoted with apostrophes, so an apostrophe inside it is written twice; otherwise it
// would end the label early and the rest of the word would be read as syntax.
std::string quoted_label_text(std::string_view word) {
  std::string text;
  for (char c : ascii::without_trailing_blanks(word)) {
    text += c;
    if (c == '\'') text += '\'';
  }
  return text;
}

}  // namespace

void write_variable_labels() {
  Table words = Table::open("words");
  const int word_field = words.require_field("WORD");
  Console& out = console();
  out.set_alternate_file("varlist.sps");
  out.set_alternate(true);
  out.line("variable label");
  while (!words.eof()) {
    // Labels are numbered by record, var1, var2, ... without gaps, not by varname.
    out.line("var" + std::to_string(words.record_number()) + "  '" +
             quoted_label_text(words.text(word_field)) + " '/");
    words.skip();
  }
  out.line(".");
  out.line();
  words.close();
}

}  // namespace lexomat
