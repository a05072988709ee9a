/*
 * Tests write_variable_labels, which writes varlist.sps with one line per record of the words
 * table in record order. Each line pairs a varN name with the quoted word, between a "variable
 * label" line and a closing ".". The same lines appear on the console. write_labels ends each run
 * with the steps that close the alternate file, so the file can be read back.
 */
#include "main/variable_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using lexomat::testing::read_bytes;
using lexomat::testing::ScratchDirectory;
using lexomat::testing::ScriptedErrors;
using lexomat::testing::StringConsole;

// A word table with these words, varnames "v1", "v3", "v5", ... as after dropped lines.
void make_word_table(const std::vector<std::string>& words) {
  Table table = Table::create("words", {{"WORD", 'C', 40, 0}, {"VARNAME", 'C', 10, 0}});
  int line = 1;
  for (const std::string& word : words) {
    table.append_blank();
    table.put_text(0, word);
    // Varnames go up by 2, so the labels must be numbered by record position, var1 to var7, and
    // not by varname.
    table.put_text(1, "v" + std::to_string(line));
    line += 2;
  }
  table.close();
}

// Writes the labels as the run does at its end: the next step closes the alternate file.
std::string write_labels(StringConsole& console) {
  write_variable_labels();
  console.console().set_alternate_file("");
  console.console().set_alternate(false);
  return read_bytes("varlist.sps");
}

class VariableLabelsTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
  StringConsole console_;
  ScriptedErrors errors_;
};

TEST_F(VariableLabelsTest, AnEmptyWordTableGivesTheBareFrame) {
  make_word_table({});
  const std::string expected = "\nvariable label\n.\n";
  // The bare frame is a blank line, "variable label" and ".", 18 bytes with their line feeds.
  EXPECT_EQ(18u, expected.size());
  EXPECT_EQ(expected, write_labels(console_));
  EXPECT_EQ(expected, console_.output());
}

TEST_F(VariableLabelsTest, OneLabelPerRecordNumberedWithoutGaps) {
  const std::string word40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
  // The empty word gives ' '. A quote is doubled, so L'AMOUR gives 'L''AMOUR ' and the two quotes
  // of '' become four. Leading and inner blanks of " IN  BETWEEN" stay.
  make_word_table({"CLA", "WORD", "", word40, " IN  BETWEEN", "L'AMOUR", "''"});
  const std::string expected =
      "\nvariable label"
      "\nvar1  'CLA '/"
      "\nvar2  'WORD '/"
      "\nvar3  ' '/"
      "\nvar4  '" +
      word40 +
      " '/"
      "\nvar5  ' IN  BETWEEN '/"
      "\nvar6  'L''AMOUR '/"
      "\nvar7  ''''' '/"
      "\n."
      "\n";
  EXPECT_EQ(expected, write_labels(console_));
  // The same lines are shown on the console.
  EXPECT_EQ(expected, console_.output());
  EXPECT_TRUE(errors_.seen.empty());
}

TEST_F(VariableLabelsTest, ASecondRunReplacesTheFile) {
  make_word_table({"FIRST", "SECOND", "THIRD"});
  write_labels(console_);
  make_word_table({"ONLY"});
  // Only ONLY remains, so the file is replaced and not appended to.
  EXPECT_EQ("\nvariable label\nvar1  'ONLY '/\n.\n", write_labels(console_));
}

}  // namespace
}  // namespace lexomat
