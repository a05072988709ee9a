#include "main/matrix_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "main/document_fixtures.h"
#include "runtime/numbers/column_sums.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::make_document_table;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::StringConsole;

struct WordRow {
  std::string word;
  std::string varname;
};

void make_word_table(const std::vector<WordRow>& rows) {
  Table words = Table::create("words", {{"WORD", 'C', 40, 0}, {"varname", 'C', 10, 0}});
  for (const WordRow& row : rows) {
    words.append_blank();
    words.put_text(0, row.word);
    words.put_text(1, row.varname);
  }
  words.close();
}

// The matrix table's records as images without their deleted mark.
std::vector<std::string> matrix_records() {
  Table matrix = Table::open("matrix");
  std::vector<std::string> records;
  for (matrix.go_top(); !matrix.eof(); matrix.skip()) {
    records.emplace_back(matrix.record_image().substr(1));
  }
  matrix.close();
  return records;
}

// `count` occurrences of `word`, each framed by blanks.
std::string repeated(const std::string& word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " " + word;
  return text + " ";
}

// The column statistics read back from the matrix table's records, as the co-word analysis takes
// them when none are handed to it.
ColumnSums read_back_statistics() {
  Table matrix = Table::open("matrix");
  ColumnSums statistics(matrix);
  matrix.for_each_record([&] { statistics.add_record(matrix.record_image()); });
  statistics.complete();
  matrix.close();
  return statistics;
}

// Every sum, and both triangles of the products, exactly equal.
void expect_same_statistics(const ColumnSums& expected, const ColumnSums& actual) {
  ASSERT_EQ(expected.column_count(), actual.column_count());
  EXPECT_EQ(expected.record_count(), actual.record_count());
  const int n = expected.column_count();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(expected.sum(i), actual.sum(i)) << "word " << i;
    for (int j = 0; j < n; ++j) {
      ASSERT_EQ(expected.row(i)[j], actual.row(i)[j]) << "words " << i << ", " << j;
    }
  }
}

class MatrixTableTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
  StringConsole console_;
};

TEST_F(MatrixTableTest, OneFieldPerWordNamedByVarnameAndOneRecordPerDocument) {
  ScriptedErrors errors;
  make_word_table(
      {{"DOG", "v1"}, {"CAT", "v3"}, {"", "v4"}, {"\tTAB", "v5"}, {"  X", "v6"}, {"A&VTI", "v7"}});
  make_document_table({" CAT  DOG  CAT  ", "  ", " CATEGORY  \tTAB    X  A&VTI  ", ""});
  build_matrix_table(4);

  Table matrix = Table::open("matrix");
  std::vector<std::string> names;
  for (int k = 0; k < matrix.field_count(); ++k) {
    const FieldSpec& field = matrix.field(k);
    names.push_back(field.name);
    EXPECT_EQ('N', field.type);
    EXPECT_EQ(5, field.width);
    EXPECT_EQ(0, field.decimals);
  }
  matrix.close();
  EXPECT_EQ((std::vector<std::string>{"V1", "V3", "V4", "V5", "V6", "V7"}), names);
  // The blank word and the one that begins with a tab stay blank; every other field holds a
  // number, 0 included, also for the document that had no text.
  EXPECT_EQ((std::vector<std::string>{
                "    1    2              0    0",
                "    0    0              0    0",
                "    0    0              1    1",
                "    0    0              0    0",
            }),
            matrix_records());
  EXPECT_TRUE(errors.seen.empty());
  EXPECT_EQ("", console_.output());

  // The structure table it was made from: one row per word, decimals left blank.
  Table temp = Table::open("temp");
  std::vector<std::string> rows;
  for (temp.go_top(); !temp.eof(); temp.skip()) rows.emplace_back(temp.record_image());
  temp.close();
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ(" v1        N  5    ", rows[0]);
  EXPECT_EQ(" v7        N  5    ", rows[5]);
}

TEST_F(MatrixTableTest, StatisticsFromTheCountsEqualThoseReadBackFromTheRecords) {
  // Words that overlap and contain one another, a blank word, one that begins with a tab and one
  // with leading blanks (the first two are never stored), and one that occurs nowhere.
  make_word_table({{"A", "v1"},
                   {"", "v2"},
                   {"A B", "v3"},
                   {"B", "v4"},
                   {"\tB", "v5"},
                   {"  C", "v6"},
                   {"AB", "v7"},
                   {"NEVER", "v8"},
                   {"B B", "v9"}});
  const std::string tokens[] = {"A", "B", "C", "AB", "\tB", "ABC"};
  std::mt19937 random(7);
  std::vector<std::string> documents = {"", " ", repeated("B", 30000), repeated("A", 99999)};
  for (int d = 0; d < 60; ++d) {
    std::string text;
    const int length = d % 5 == 0 ? 0 : static_cast<int>(random() % 400);
    for (int t = 0; t < length; ++t) text += tokens[random() % std::size(tokens)] + " ";
    documents.push_back(text);
  }
  make_document_table(documents);

  ScriptedErrors errors;
  const std::optional<ColumnSums> counted =
      build_matrix_table(static_cast<double>(documents.size()));
  ASSERT_TRUE(counted.has_value());
  EXPECT_TRUE(errors.seen.empty());
  const ColumnSums read = read_back_statistics();
  expect_same_statistics(read, *counted);
  // The corpus reaches what it is meant to: large counts, words found together, words never found.
  EXPECT_GE(counted->sum_of_squares(0), 99999.0 * 99999.0);
  EXPECT_GT(counted->product_sum(0, 3), 0.0);
  EXPECT_GT(counted->product_sum(2, 8), 0.0);
  for (int unfound : {1, 4, 7}) EXPECT_EQ(0.0, counted->sum(unfound)) << "word " << unfound;
}

TEST_F(MatrixTableTest, NoStatisticsFromTheCountsOnceARecordDoesNotHoldThem) {
  make_word_table({{"A", "v1"}, {"B", "v2"}});
  const struct {
    const char* name;
    std::vector<std::string> documents;
    bool counted;
  } kCases[] = {
      {"every count fits", {" A B ", repeated("A", 99999)}, true},
      {"a count too wide in the last record", {" A B ", repeated("A", 100000)}, false},
      {"a count too wide in the first record", {repeated("B", 100000), " A "}, false},
      {"no documents", {}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    make_document_table(c.documents);
    ScriptedErrors errors;
    const std::optional<ColumnSums> counted =
        build_matrix_table(static_cast<double>(c.documents.size()));
    ASSERT_EQ(c.counted, counted.has_value());
    if (counted) expect_same_statistics(read_back_statistics(), *counted);
  }
}

TEST_F(MatrixTableTest, DocumentCountTakesTheWholePart) {
  make_word_table({{"A", "v1"}, {"B", "v2"}});
  make_document_table({" A ", " B ", " A B "});
  const struct {
    double v2;
    std::vector<std::string> expected;
  } kCases[] = {
      {2.7, {"    1    0", "    0    1"}},
      {0, {}},
      {-1, {}},
  };
  for (const auto& c : kCases) {
    build_matrix_table(c.v2);
    EXPECT_EQ(c.expected, matrix_records()) << "v2 = " << c.v2;
    EXPECT_EQ(2, Table::open("matrix").field_count());
  }
}

TEST_F(MatrixTableTest, CountTooWideForItsFieldIsReportedInWordOrderAndLeftBlank) {
  ScriptedErrors errors;
  make_word_table({{"A", "v1"}, {"B", "v2"}, {"C", "v3"}, {"D", "v4"}});
  make_document_table(
      {repeated("A", 100000) + repeated("B", 99999) + repeated("C", 100001) + " D ", " D "});
  build_matrix_table(2);

  EXPECT_EQ((std::vector<std::string>{"     99999         1", "    0    0    0    1"}),
            matrix_records());
  ASSERT_EQ(2u, errors.seen.size());
  for (const RuntimeError& error : errors.seen) EXPECT_EQ(205, error.number);
  EXPECT_EQ("100000.00 = 100000 > N5.0 field", errors.seen[0].description.at(2));
  EXPECT_EQ("100001.00 = 100001 > N5.0 field", errors.seen[1].description.at(2));
}

TEST_F(MatrixTableTest, AbortAtAnOverflowKeepsWhatWasWritten) {
  ScriptedErrors errors({ScriptedErrors::Choice::ignore, ScriptedErrors::Choice::abort});
  make_word_table({{"A", "v1"}, {"B", "v2"}, {"C", "v3"}, {"D", "v4"}});
  make_document_table({" A B D ", repeated("A", 100000) + " B " + repeated("C", 100001) + " D "});
  EXPECT_THROW(build_matrix_table(2), RunAborted);

  // The fields after the one whose error ended the run were never written.
  EXPECT_EQ((std::vector<std::string>{"    1    1    0    1", "         1          "}),
            matrix_records());
}

}  // namespace
}  // namespace lexomat
