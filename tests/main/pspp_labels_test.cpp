// Acceptance: PSPP reads varlist.sps and gives every variable its word as label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/variable_labels.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using lexomat::testing::read_bytes;
using lexomat::testing::ScratchDirectory;
using lexomat::testing::ScriptedErrors;
using lexomat::testing::StringConsole;
using lexomat::testing::write_bytes;

// pspp --version exits with 0 only when pspp can be run; its output is discarded.
bool pspp_available() { return std::system("pspp --version >/dev/null 2>&1") == 0; }

// Cuts blanks at both ends; an all-blank cell gives "", because find_first_not_of then returns
// npos.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The Name and Label columns of the rows "|name|position|label|" of DISPLAY LABELS.
std::map<std::string, std::string> labels_shown(const std::string& report) {
  std::map<std::string, std::string> labels;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // Only variable rows begin with "|var"; headings and frame lines are skipped.
    if (line.rfind("|var", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    // "|var1|1|CLA|" loses its first bar and splits into "var1", "1" and "CLA"; nothing follows
    // the final bar, so the row has exactly three cells.
    if (cells.size() == 3) labels[trimmed(cells[0])] = trimmed(cells[2]);
  }
  return labels;
}

TEST(PsppLabels, PsppLabelsEveryVariableWithItsWord) {
  // Skips the test rather than failing it on a machine without pspp.
  if (!pspp_available()) GTEST_SKIP() << "pspp is not installed";
  ScratchDirectory directory;
  StringConsole console;
  ScriptedErrors errors;

  // A quote, a full 40-character word and an empty word, which must come through as an empty
  // label.
  const std::vector<std::string> words = {"CLA", "WORD", "L'AMOUR",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", ""};
  Table table = Table::create("words", {{"WORD", 'C', 40, 0}, {"VARNAME", 'C', 10, 0}});
  for (const std::string& word : words) {
    table.append_blank();
    table.put_text(0, word);
  }
  table.close();
  write_variable_labels();
  // The same closing steps the run takes at its end, so varlist.sps is complete before pspp reads
  // it.
  console.console().set_alternate_file("");
  console.console().set_alternate(false);

  // varN are the variables of the matrix as a statistics package sees them, one per word.
  write_bytes("job.sps",
              "DATA LIST LIST /var1 TO var5.\n"
              "BEGIN DATA\n"
              "1 2 3 4 5\n"
              "END DATA.\n"
              "INSERT FILE='varlist.sps' SYNTAX=INTERACTIVE.\n"
              "DISPLAY LABELS.\n");
  // A wide page keeps each label row on one line for labels_shown; on failure, the log and the
  // report are printed.
  ASSERT_EQ(0, std::system("pspp -o report.txt -O width=200 job.sps >pspp.log 2>&1"))
      << read_bytes("pspp.log") << read_bytes("report.txt");
  const std::string report = read_bytes("report.txt");
  // Any "error" in the report fails the test, even when the labels match.
  EXPECT_EQ(std::string::npos, report.find("error")) << report;
  EXPECT_EQ((std::map<std::string, std::string>{{"var1", "CLA"},
                                                {"var2", "WORD"},
                                                {"var3", "L'AMOUR"},
                                                {"var4", words[3]},
                                                {"var5", ""}}),
            labels_shown(report))
      << report;
}

}  // namespace
}  // namespace lexomat
