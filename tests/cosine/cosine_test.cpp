// The whole co-word analysis on small matrix tables: the files it leaves, byte for byte, the
// error boxes it raises, and the closing statistics.
#include "cosine/cosine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cosine_fixtures.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::Corpus;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::StringConsole;

// The counts of the worked example: words SOCIETY, SCIENCE, 2000 in two documents.
Corpus worked_example() { return {{"SOCIETY", "SCIENCE", "2000"}, {}, {{1, 2, 0}, {3, 0, 1}}}; }

// What one run leaves apart from its files: the console text it wrote and every runtime error it
// raised, in the order raised.
struct CosineRun {
  std::string screen;
  std::vector<RuntimeError> errors;
};

// Runs the routine in the working directory with every error ignored (or as scripted); the
// printer file is closed afterwards, as the end of the run closes it.
CosineRun run_cosine(std::deque<ScriptedErrors::Choice> script = {}) {
  // The console and the error script are made before cosine() is called, and both are read only
  // after it returns.
  StringConsole screen;
  ScriptedErrors errors(std::move(script));
  cosine();
  screen.console().close_files();
  return {screen.output(), errors.seen};
}

// The field images of every record of a table, one string per record.
std::vector<std::vector<std::string>> table_cells(const std::string& name) {
  Table table = Table::open(name);
  std::vector<std::vector<std::string>> rows;
  for (table.go_top(); !table.eof(); table.skip()) {
    std::vector<std::string> row;
    for (int k = 0; k < table.field_count(); ++k) row.emplace_back(table.field_image(k));
    rows.push_back(row);
  }
  table.close();
  return rows;
}

// Traced by hand: co-occurrences are 1*2+3*0 = 2 and 1*0+3*1 = 3; the sums of squares are 10, 4
// and 1; so the cosines are 2/sqrt(40) = 0.316228 and 3/sqrt(10) = 0.948683, and the vertex sizes
// are ln 4, ln 2 and ln 1 from the column sums 4, 2 and 1.
TEST(Cosine, WorkedExample) {
  ScratchDirectory dir;
  testing::write_corpus(worked_example());
  // A user's text file and a stray file under a scratch table's name are planted, so that the
  // checks at the end show which of the two the run removes.
  testing::write_bytes("temp.txt", "a user's file");
  testing::write_bytes("wftemp1.dbf", "scratch");
  CosineRun run = run_cosine();
  EXPECT_TRUE(run.errors.empty());

  EXPECT_EQ(
      "\r\nDL\r\nN=3\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nSociety\r\nScience"
      "\r\n2000\r\nDATA:\r\n0 2 3 \r\n2 0 0 \r\n3 0 0 \r\n",
      testing::read_bytes("coocc.dat"));
  // The size is checked as well, so that a wrong byte count is reported plainly next to the long
  // text comparison.
  EXPECT_EQ(113u, testing::read_bytes("coocc.dat").size());
  EXPECT_EQ(
      "\r\n*Vertices 3"
      "\r\n1 \"Society\" 0.0 0.0 0.0  x_fact 1.386294 y_fact 1.386294"
      "\r\n2 \"Science\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"
      "\r\n3 \"2000\" 0.0 0.0 0.0  x_fact 0.000000 y_fact 0.000000"
      "\r\n*Matrix "
      "\r\n0.000000 0.316228 0.948683 \r\n0.316228 0.000000 0.000000 "
      "\r\n0.948683 0.000000 0.000000 ",
      testing::read_bytes("cosine.dat"));
  EXPECT_EQ(281u, testing::read_bytes("cosine.dat").size());

  using Rows = std::vector<std::vector<std::string>>;
  // The two documents are copied as they are, and one row is appended holding each column's sum of
  // squares: 1+9 = 10, 4+0 = 4 and 0+1 = 1.
  EXPECT_EQ(
      (Rows{{"    1", "    2", "    0"}, {"    3", "    0", "    1"}, {"   10", "    4", "    1"}}),
      table_cells("matrix2"));
  // The diagonal is never written, so it stays blank.
  EXPECT_EQ((Rows{{"      ", "     2", "     3"},
                  {"     2", "      ", "     0"},
                  {"     3", "     0", "      "}}),
            table_cells("coocc"));
  // Unlike coocc, cosine writes its diagonal, as 0.
  EXPECT_EQ((Rows{{"  0.000000", "  0.316228", "  0.948683"},
                  {"  0.316228", "  0.000000", "  0.000000"},
                  {"  0.948683", "  0.000000", "  0.000000"}}),
            table_cells("cosine"));
  // The matrix field "v1" comes back as "V1". coocc's fields are N6 with the matrix field's
  // decimals, and cosine's are N10.6.
  Table coocc = Table::open("coocc");
  EXPECT_EQ("V1", coocc.field(0).name);
  EXPECT_EQ('N', coocc.field(2).type);
  EXPECT_EQ(6, coocc.field(2).width);
  EXPECT_EQ(0, coocc.field(2).decimals);
  Table cosine_table = Table::open("cosine");
  EXPECT_EQ(10, cosine_table.field(1).width);
  EXPECT_EQ(6, cosine_table.field(1).decimals);

  // The mean over all 3*2 = 6 off-diagonal cells is 2*(0.316228+0.948683)/6 = 0.422, and over the
  // 4 positive cells it is 0.632. The threshold takes the two largest of the ratios 4/sqrt(10), 1
  // and 1, which gives 1.2649*1/2 = 0.632.
  EXPECT_TRUE(
      run.screen.ends_with("\n     The mean of the cosine of the lower triangle is  :  0.422"
                           "\n     but when the zeros are not included (cosine > 0) :  0.632"
                           "\n     The Morvo-Tamberlinck threshold is               :  0.632"))
      << run.screen;

  // Scratch tables go; the user's own files stay.
  EXPECT_FALSE(std::filesystem::exists("temp.dbf"));
  EXPECT_FALSE(std::filesystem::exists("wftemp1.dbf"));
  EXPECT_TRUE(std::filesystem::exists("temp.txt"));

  // A second run makes every table and file anew.
  std::map<std::string, std::string> first = testing::result_files();
  run_cosine();
  EXPECT_EQ(first, testing::result_files());
}

// Runs the routine and the plain rendering on the same corpus in two directories and compares
// every file, the errors raised and the three statistics.
void expect_same_as_reference(const Corpus& corpus) {
  // Each computation runs in a scratch directory of its own that is gone when its block ends, so
  // neither can see the other's files.
  std::map<std::string, std::string> files;
  CosineRun run;
  {
    ScratchDirectory dir;
    testing::write_corpus(corpus);
    run = run_cosine();
    files = testing::result_files();
  }
  std::map<std::string, std::string> expected;
  testing::ReferenceResult reference;
  std::vector<RuntimeError> expected_errors;
  {
    ScratchDirectory dir;
    testing::write_corpus(corpus);
    StringConsole screen;
    // With no script, the reference meets the same handling of errors as the routine, so the error
    // lists can be compared entry by entry.
    ScriptedErrors errors;
    reference = testing::reference_cosine();
    expected = testing::result_files();
    expected_errors = errors.seen;
  }
  for (const auto& [name, bytes] : expected) EXPECT_EQ(bytes, files[name]) << name;
  ASSERT_EQ(expected_errors.size(), run.errors.size());
  for (std::size_t e = 0; e < expected_errors.size(); ++e) {
    EXPECT_EQ(expected_errors[e].number, run.errors[e].number);
    EXPECT_EQ(expected_errors[e].description, run.errors[e].description);
  }
  // rfind takes the last statistics block on the screen, which is the one the run ends with.
  std::string statistics = run.screen.substr(run.screen.rfind("\n     The mean"));
  EXPECT_EQ("\n     The mean of the cosine of the lower triangle is  :  " +
                testing::reference_statistic(reference.vmean) +
                "\n     but when the zeros are not included (cosine > 0) :  " +
                testing::reference_statistic(reference.vmean2) +
                "\n     The Morvo-Tamberlinck threshold is               :  " +
                testing::reference_statistic(reference.vmorvo),
            statistics);
}

// The last two cases overflow their fields: 317*317 = 100489 is over the 99999 an N5.0 field
// holds, and 1000*1001 = 1001000 is over an N6.0 field.
TEST(Cosine, SmallCasesMatchThePlainComputation) {
  const struct {
    const char* name;
    Corpus corpus;
  } kCases[] = {
      {"worked example", worked_example()},
      {"one word", {{"ALONE"}, {}, {{3}, {0}, {2}}}},
      {"no words", {{}, {}, {{}, {}}}},
      {"no documents", {{"A", "B", "C"}, {}, {}}},
      {"a word that occurs nowhere", {{"A", "B", "C"}, {}, {{1, 0, 2}, {2, 0, 1}}}},
      {"proportional columns", {{"A", "B"}, {}, {{1, 2}, {2, 4}}}},
      {"no shared document", {{"A", "B"}, {}, {{1, 0}, {0, 5}}}},
      {"ties of the largest ratio", {{"A", "B", "C"}, {}, {{1, 1, 1}, {0, 1, 1}}}},
      {"varnames with gaps", {{"A", "B", "C"}, {"v2", "v5", "v9"}, {{4, 0, 1}, {1, 1, 1}}}},
      {"a word counted 317 times", {{"A", "B"}, {}, {{317, 2}, {1, 3}}}},
      {"a co-occurrence over 999999", {{"A", "B", "C"}, {}, {{1000, 1001, 1}, {0, 0, 1}}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    expect_same_as_reference(c.corpus);
  }
}

TEST(Cosine, RandomCorporaMatchThePlainComputation) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Corpus corpus;
    // Between 1 and 7 words and between 0 and 9 documents. About 55% of the counts are 0 and 42%
    // are 1 to 6. The remaining 3% are 200 to 1399, whose squares can overflow the N5.0
    // sums-of-squares cells.
    int n = 1 + static_cast<int>(random() % 7);
    int documents = static_cast<int>(random() % 10);
    for (int w = 0; w < n; ++w) corpus.words.push_back("W" + std::to_string(w));
    for (int d = 0; d < documents; ++d) {
      std::vector<double> counts;
      for (int w = 0; w < n; ++w) {
        unsigned pick = random() % 100;
        counts.push_back(pick < 55 ? 0 : pick < 97 ? 1 + random() % 6 : 200 + random() % 1200);
      }
      corpus.counts.push_back(counts);
    }
    expect_same_as_reference(corpus);
  }
}

// Column A's sum of squares, 317*317 = 100489, raises error 205 and its cell stays blank. Columns
// B and C give 4+1 = 5 and 0+9 = 9, and the B–C cosine is (2*0+1*3)/sqrt(5*9) = 0.447214.
TEST(Cosine, OverflowingSumOfSquaresIsIgnoredAsBlank) {
  ScratchDirectory dir;
  testing::write_corpus({{"A", "B", "C"}, {}, {{317, 2, 0}, {0, 1, 3}}});
  CosineRun run = run_cosine();
  ASSERT_EQ(1u, run.errors.size());
  EXPECT_EQ(205, run.errors[0].number);
  EXPECT_EQ("100489.00 = 100489 > N5.0 field", run.errors[0].description.at(2));
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(
      (Rows{{"  317", "    2", "    0"}, {"    0", "    1", "    3"}, {"     ", "    5", "    9"}}),
      table_cells("matrix2"));
  // Its true co-occurrences still fit; its cosines are 0 as for a word that occurs nowhere.
  EXPECT_EQ((std::vector<std::string>{"      ", "   634", "     0"}), table_cells("coocc")[0]);
  EXPECT_EQ((Rows{{"  0.000000", "  0.000000", "  0.000000"},
                  {"  0.000000", "  0.000000", "  0.447214"},
                  {"  0.000000", "  0.447214", "  0.000000"}}),
            table_cells("cosine"));
  // The threshold takes the computed sums of squares: ratios 1, 3/sqrt(5) and 1, over 2
  // documents.
  EXPECT_NE(std::string::npos, run.screen.find("threshold is               :  0.671"))
      << run.screen;
}

// A single document of 1000 and 1001 overflows both sums of squares in N5.0 and then the
// co-occurrence 1001000 in N6.0. The last error is raised once for each of the two cells, first
// for row 1 and then for row 2.
TEST(Cosine, OverflowingCooccurrenceIsReportedAtBothCellsInRowOrder) {
  ScratchDirectory dir;
  testing::write_corpus({{"A", "B"}, {}, {{1000, 1001}}});
  CosineRun run = run_cosine();
  std::vector<std::string> shown;
  for (const RuntimeError& error : run.errors) shown.push_back(error.description.at(2));
  EXPECT_EQ((std::vector<std::string>{
                "1000000.00 = 1000000 > N5.0 field", "1002001.00 = 1002001 > N5.0 field",
                "1001000.00 = 1001000 > N6.0 field", "1001000.00 = 1001000 > N6.0 field"}),
            shown);
  // The blank cells are written as 0.
  EXPECT_TRUE(testing::read_bytes("coocc.dat").ends_with("DATA:\r\n0 0 \r\n0 0 \r\n"));
}

// The first sum of squares, 400*400 = 160000, overflows. Aborting there still leaves matrix2 with
// its two documents and its sums row, and coocc and cosine with one record per word, but no
// coocc.dat.
TEST(Cosine, AbortAtAnOverflowLeavesTheTablesReadable) {
  ScratchDirectory dir;
  testing::write_corpus({{"A", "B"}, {}, {{400, 1}, {1, 1}}});
  {
    StringConsole screen;
    ScriptedErrors errors({ScriptedErrors::Choice::abort});
    EXPECT_THROW(cosine(), RunAborted);
  }
  EXPECT_EQ(3u, table_cells("matrix2").size());
  EXPECT_EQ(2u, table_cells("coocc").size());
  EXPECT_EQ(2u, table_cells("cosine").size());
  EXPECT_FALSE(std::filesystem::exists("coocc.dat"));
}

// The words cover byte 64 (kept), a capital (capitalised), 127 (capitalised with the rest
// lower-cased), 128 (kept), an empty word (whose column sum of 0 gives size 0) and a lower-case
// "z" that becomes "Z".
TEST(Cosine, LabelBoundaries) {
  ScratchDirectory dir;
  testing::write_corpus({{"@AT", "AB",
                          "\x7F"
                          "DEL",
                          "\x80"
                          "HIGH",
                          "", "z"},
                         {},
                         {{1, 1, 1, 1, 0, 1}}});
  run_cosine();
  std::string dl = testing::read_bytes("coocc.dat");
  EXPECT_NE(std::string::npos, dl.find("LABELS:\r\n@AT\r\nAb\r\n\x7F"
                                       "del\r\n\x80"
                                       "HIGH\r\n\r\nZ\r\nDATA:"))
      << dl;
  std::string pajek = testing::read_bytes("cosine.dat");
  for (const char* line : {"\r\n1 \"@AT\" ", "\r\n2 \"Ab\" ",
                           "\r\n3 \"\x7F"
                           "del\" ",
                           "\r\n4 \"\x80"
                           "HIGH\" ",
                           "\r\n5 \"\" 0.0 0.0 0.0  x_fact 0 y_fact 0", "\r\n6 \"Z\" "}) {
    EXPECT_NE(std::string::npos, pajek.find(line)) << line;
  }
}

}  // namespace
}  // namespace lexomat
