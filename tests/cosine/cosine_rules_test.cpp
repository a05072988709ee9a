// The rules of the co-word analysis: labels, statistics texts, vertex sizes, column sums and the
// threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cell_text.h"
#include "cosine/closing_statistics.h"
#include "cosine/cooccurrence.h"
#include "cosine/morvo_threshold.h"
#include "cosine/pajek_export.h"
#include "cosine/row_text.h"
#include "cosine/word_label.h"
#include "count_table.h"
#include "runtime/numbers/column_sums.h"
#include "test_support.h"

namespace lexomat {
namespace {

std::string padded(std::string word) {
  word.resize(40, ' ');
  return word;
}

TEST(WordLabel, CapitalisesWordsThatBeginWithCodes65To127) {
  const struct {
    std::string stored;
    std::string label;
  } kCases[] = {
      {"SOCIETY", "Society"},
      {"_ABC", "_abc"},
      {"X", "X"},
      {"1990", "1990"},
      {"@ABC", "@ABC"},        // 64: kept as stored
      {"ABC DEF", "Abc def"},  // 65; inner blanks stay
      {"aBC", "Abc"},
      {"\x7F"
       "ABC",
       "\x7F"
       "abc"},  // 127 is capitalised, which leaves it as it is
      {"\x80"
       "ABC",
       "\x80"
       "ABC"},  // 128: kept as stored
      {"\xC9"
       "COLE",
       "\xC9"
       "COLE"},
      {"{ABC", "{abc"},
      {"", ""},
      {" ABC", " ABC"},  // a leading blank keeps the word as stored
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(c.label, word_label(padded(c.stored)));
    EXPECT_EQ(c.label, word_label(c.stored));
  }
}

TEST(ClosingStatistics, StatisticText) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0.4216370213557839, "0.422"},
      {0.6324555320336759, "0.632"},
      {0.0, "0.000"},
      {1.0, "1.000"},
      {0.0625, "0.063"},
      {0.3125, "0.313"},
      {12.34567, "12.346"},
      {99.9994, "99.999"},
      {99.9995, "******"},
      {123.0, "******"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.text, statistic_text(c.value));
  }
}

TEST(PajekExport, VertexSizeAndLine) {
  EXPECT_EQ("0", vertex_size_text(0));
  EXPECT_EQ("0", vertex_size_text(-3));
  EXPECT_EQ("0.000000", vertex_size_text(1));
  EXPECT_EQ("0.693147", vertex_size_text(2));
  EXPECT_EQ("2.302585", vertex_size_text(10));
  EXPECT_EQ("1 \"Society\" 0.0 0.0 0.0  x_fact 1.386294 y_fact 1.386294",
            vertex_line(1, "Society", "1.386294"));
  EXPECT_EQ("12 \"\" 0.0 0.0 0.0  x_fact 0 y_fact 0", vertex_line(12, "", "0"));
}

// A row is the cell_text of every field, each followed by a blank. The cells are scanned a word
// at a time, so the fields range from one byte to wider than two words, and the records hold
// blank cells, cells full to the edge, blanks inside and after a text, and the last field's text
// ending the record.
TEST(RowText, RowsAreTheCellTextsOfEveryField) {
  testing::ScratchDirectory scratch;
  const std::vector<FieldSpec> kFields = {{"A", 'N', 1, 0}, {"B", 'N', 6, 0},  {"C", 'N', 10, 6},
                                          {"D", 'N', 8, 0}, {"E", 'N', 17, 4}, {"F", 'N', 20, 2},
                                          {"G", 'N', 9, 0}, {"H", 'N', 16, 0}, {"I", 'N', 3, 1}};
  Table table = Table::create("t", kFields);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> byte(0, 3);
  for (int record = 0; record < 400; ++record) {
    std::string image = " ";
    for (const FieldSpec& field : kFields) {
      const auto width = static_cast<std::size_t>(field.width);
      // Blanks up to a random place, then digits, the point or blanks.
      std::size_t start = std::uniform_int_distribution<std::size_t>(0, width)(random);
      if (record % 5 == 0) start = record % 10 == 0 ? 0 : width;
      std::string cell(width, ' ');
      for (std::size_t at = start; at < width; ++at) cell[at] = "1.7 "[byte(random)];
      image += cell;
    }
    table.append_record(image);
  }
  RowText row(table);
  for (table.go_top(); !table.eof(); table.skip()) {
    std::string expected;
    for (int k = 0; k < table.field_count(); ++k) {
      const int decimals = kFields[static_cast<std::size_t>(k)].decimals;
      const std::string zero = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
      expected += std::string(testing::cell_text(table.field_image(k), zero)) + ' ';
    }
    ASSERT_EQ(row.build(table), expected) << "record " << table.record_number();
  }
}

TEST(CellCosine, NeedsBothSumsOfSquaresPositive) {
  EXPECT_DOUBLE_EQ(2 / std::sqrt(40.0), cell_cosine(2, 10, 4));
  EXPECT_EQ(0.0, cell_cosine(3, 0, 4));
  EXPECT_EQ(0.0, cell_cosine(3, 4, 0));
}

using testing::count_record;
using testing::CountTable;

TEST(MorvoThreshold, TwoLargestRatiosOverTheDocuments) {
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> documents;
    double threshold;
  } kCases[] = {
      {"worked example", {{"1", "2", "0"}, {"3", "0", "1"}}, 4 / std::sqrt(10.0) / 2},
      {"one word", {{"4"}, {"1"}}, 0.0},
      {"no documents", {}, 0.0},
      {"a word that occurs nowhere", {{"1", "0", "1"}, {"1", "0", "0"}}, 2 / std::sqrt(2.0) / 2},
      // ratios 2, 1, sqrt(2): the two largest are the first and the last
      {"largest first",
       {{"1", "1", "1"}, {"1", "0", "1"}, {"1", "0", "0"}, {"1", "0", "0"}},
       2 * std::sqrt(2.0) / 4},
      // ratios 1, sqrt(2), sqrt(2): the tie is kept twice
      {"tie of the largest", {{"1", "1", "1"}, {"0", "1", "1"}}, 2.0 / 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int n = c.documents.empty() ? 3 : static_cast<int>(c.documents.front().size());
    CountTable matrix(n);
    ColumnSums statistics(matrix.table());
    for (const auto& document : c.documents) statistics.add_record(count_record(document));
    EXPECT_DOUBLE_EQ(c.threshold, morvo_threshold(statistics));
  }
}

}  // namespace
}  // namespace lexomat
