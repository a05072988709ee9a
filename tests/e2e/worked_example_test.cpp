// A whole run on the smallest corpus whose results are known by hand: three words, two documents
// with the counts (1, 2, 0) and (3, 0, 1).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "e2e/run_support.h"

namespace lexomat::testing {
namespace {

class WorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The word list ends its lines with CR LF, and both texts mix case, punctuation and a line
    // break inside a sentence, so the counts (1, 2, 0) and (3, 0, 1) hold only if all of these are
    // handled.
    write_bytes(dir_.path() / "words.txt", "society\r\nscience\r\n2000\r\n");
    write_bytes(dir_.path() / "text1.txt", "Society and science,\nscience.\n");
    write_bytes(dir_.path() / "text2.txt", "Society; society (society) in 2000!");
  }
  std::string file(const char* name) { return read_bytes(dir_.path() / name); }
  ScratchDirectory dir_;
};

TEST_F(WorkedExample, WritesEveryOutputByteForByte) {
  RunResult run = run_lexomat(dir_.path(), answers("words", "2"));
  ASSERT_EQ(run.exit_status, 0) << run.output;

  // Each off-diagonal cell is the dot product of two words' count columns, e.g. Society with
  // Science is 1*2 + 3*0 = 2; the diagonal is written as 0.
  const std::string coocc =
      "\r\nDL\r\nN=3\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nSociety\r\nScience"
      "\r\n2000\r\nDATA:\r\n0 2 3 \r\n2 0 0 \r\n3 0 0 \r\n";
  // Pins the length of the expected literal, so a slip in it cannot pass unnoticed.
  EXPECT_EQ(coocc.size(), 113u);
  EXPECT_EQ(file("coocc.dat"), coocc);

  // Each x_fact is the natural log of the word's total count (4, 2, 1). Each cosine divides the
  // dot product by the column lengths, e.g. 2 / (sqrt(10) * 2) = 0.316228.
  const std::string pajek =
      "\r\n*Vertices 3"
      "\r\n1 \"Society\" 0.0 0.0 0.0  x_fact 1.386294 y_fact 1.386294"
      "\r\n2 \"Science\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"
      "\r\n3 \"2000\" 0.0 0.0 0.0  x_fact 0.000000 y_fact 0.000000"
      "\r\n*Matrix "
      "\r\n0.000000 0.316228 0.948683 "
      "\r\n0.316228 0.000000 0.000000 "
      "\r\n0.948683 0.000000 0.000000 ";
  EXPECT_EQ(pajek.size(), 281u);
  EXPECT_EQ(file("cosine.dat"), pajek);

  EXPECT_EQ(file("varlist.sps"),
            "\nvariable label\nvar1  'SOCIETY '/\nvar2  'SCIENCE '/\nvar3  '2000 '/\n.\n");

  const std::string matrix = file("matrix.dbf");
  // 129 header bytes (32, plus 32 per field for three fields, plus 1) and two records of 16 bytes:
  // a deletion flag and three five-wide counts.
  ASSERT_EQ(matrix.size(), 161u);
  EXPECT_EQ(matrix.substr(129),
            " "
            "    1    2    0"
            " "
            "    3    0    1");

  const std::string matrix2 = file("matrix2.dbf");
  ASSERT_EQ(matrix2.size(), 129u + 3 * 16);
  // The third record's 10, 4, 1 are each word's squared counts summed over both documents (1+9,
  // 4+0, 0+1).
  EXPECT_EQ(matrix2.substr(161),
            " "
            "   10    4    1");

  // Lower-triangle cosines are 0.316, 0.949 and 0: their mean is 0.422, and without the zero it is
  // 0.632.
  EXPECT_NE(run.output.find("The mean of the cosine of the lower triangle is  :  0.422"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("but when the zeros are not included (cosine > 0) :  0.632"),
            std::string::npos);
  EXPECT_NE(run.output.find("The Morvo-Tamberlinck threshold is               :  0.632"),
            std::string::npos);
}

TEST_F(WorkedExample, LeavesExactlyTheResultsAndNoScratchTables) {
  ASSERT_EQ(run_lexomat(dir_.path(), answers("words", "2")).exit_status, 0);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    names.insert(entry.path().filename().string());
  // Only inputs and results remain; scratch tables such as wftemp1.dbf must be gone.
  const std::set<std::string> expected = {"words.txt",   "text1.txt",  "text2.txt",  "words.dbf",
                                          "word.ntx",    "title.dbf",  "title.dbt",  "matrix.dbf",
                                          "matrix2.dbf", "coocc.dbf",  "cosine.dbf", "coocc.dat",
                                          "cosine.dat",  "varlist.sps"};
  EXPECT_EQ(names, expected);
}

TEST_F(WorkedExample, ASecondRunOverwritesTheFirst) {
  ASSERT_EQ(run_lexomat(dir_.path(), answers("words", "2")).exit_status, 0);
  // The table headers carry a date that differs between runs, so it is blanked before comparing;
  // the memo file is compared as it is.
  const std::string first_matrix = without_date(file("matrix.dbf"));
  const std::string first_title = without_date(file("title.dbf"));
  const std::string first_memo = file("title.dbt");
  ASSERT_EQ(run_lexomat(dir_.path(), answers("words", "2")).exit_status, 0);
  EXPECT_EQ(without_date(file("matrix.dbf")), first_matrix);
  EXPECT_EQ(without_date(file("title.dbf")), first_title);
  EXPECT_EQ(file("title.dbt"), first_memo);
}

TEST_F(WorkedExample, AMissingWordListAbortsAtTheEndOfInput) {
  RunResult run = run_lexomat(dir_.path(), answers("nothere", "2"));
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.output.find("I/O error 101"), std::string::npos) << run.output;
  // The answer "nothere" is looked up as "nothere.txt".
  EXPECT_NE(run.output.find("file 'nothere.txt'"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "matrix.dbf"));
}

TEST_F(WorkedExample, AMissingWordListIgnoredGivesAnEmptyAnalysis) {
  // "i" picks Ignore at the error box, so the run goes on with no words.
  RunResult run = run_lexomat(dir_.path(), answers("nothere", "2") + "i\ny\n");
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(file("varlist.sps"), "\nvariable label\n.\n");
  EXPECT_EQ(file("coocc.dat"),
            "\r\nDL\r\nN=0\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nDATA:\r\n");
  // A 32-byte header and terminator with no field descriptors, then one 1-byte record (just the
  // deletion flag) per document.
  EXPECT_EQ(file("matrix.dbf").size(), 33u + 2 * 1);
}

}  // namespace
}  // namespace lexomat::testing
