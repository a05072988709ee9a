// The rules of the co-word analysis: labels, statistics texts, vertex sizes, column sums and the
// threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cosine/closing_statistics.h"
#include "cosine/column_statistics.h"
#include "cosine/cooccurrence.h"
#include "cosine/pajek_export.h"
#include "cosine/row_text.h"
#include "cosine/word_label.h"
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

TEST(RowText, CellTextIsTheImageWithoutBlanksAndZeroForABlankCell) {
  EXPECT_EQ("12", cell_text("    12", "0"));
  EXPECT_EQ("0.316228", cell_text("  0.316228", "0.000000"));
  EXPECT_EQ("0.000000", cell_text("          ", "0.000000"));
  EXPECT_EQ("0", cell_text("      ", "0"));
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
    std::string image(table.record_length(), ' ');
    for (int k = 0; k < table.field_count(); ++k) {
      const std::size_t offset = table.field_offset(k);
      const auto width = static_cast<std::size_t>(kFields[static_cast<std::size_t>(k)].width);
      // Blanks up to a random place, then digits, the point or blanks.
      std::size_t start = std::uniform_int_distribution<std::size_t>(0, width)(random);
      if (record % 5 == 0) start = record % 10 == 0 ? 0 : width;
      for (std::size_t at = start; at < width; ++at) image[offset + at] = "1.7 "[byte(random)];
    }
    table.append_record(image);
  }
  RowText row(table);
  for (table.go_top(); !table.eof(); table.skip()) {
    std::string expected;
    for (int k = 0; k < table.field_count(); ++k) {
      const int decimals = kFields[static_cast<std::size_t>(k)].decimals;
      const std::string zero = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
      const std::string_view image = table.record_image().substr(
          table.field_offset(k),
          static_cast<std::size_t>(kFields[static_cast<std::size_t>(k)].width));
      expected += std::string(cell_text(image, zero)) + ' ';
    }
    ASSERT_EQ(row.build(table), expected) << "record " << table.record_number();
  }
}

TEST(CellCosine, NeedsBothSumsOfSquaresPositive) {
  EXPECT_DOUBLE_EQ(2 / std::sqrt(40.0), cell_cosine(2, 10, 4));
  EXPECT_EQ(0.0, cell_cosine(3, 0, 4));
  EXPECT_EQ(0.0, cell_cosine(3, 4, 0));
}

// A matrix table of n N 5 0 fields, in a scratch directory of its own.
class CountTable {
 public:
  explicit CountTable(int n) {
    std::vector<FieldSpec> fields;
    for (int k = 1; k <= n; ++k) fields.push_back({"V" + std::to_string(k), 'N', 5, 0});
    table_ = Table::create("matrix", fields);
  }
  const Table& table() const { return *table_; }

 private:
  testing::ScratchDirectory scratch_;
  std::optional<Table> table_;
};

// A record image of N 5 0 cells, deleted mark first.
std::string record(const std::vector<std::string>& cells) {
  std::string image = " ";
  for (const std::string& cell : cells) image += std::string(5 - cell.size(), ' ') + cell;
  return image;
}

TEST(ColumnStatistics, SumsTheCellsAsTheTableReadsThem) {
  CountTable matrix(4);
  ColumnStatistics statistics(matrix.table());
  statistics.add_record(record({"1", "2", "0", ""}));
  statistics.add_record(record({"3", "", "1", "-2"}));
  statistics.add_record(record({"0", "0", "0", "1.5"}));
  EXPECT_EQ(3u, statistics.document_count());
  const double kSums[] = {4, 2, 1, -0.5};
  const double kSquares[] = {10, 4, 1, 6.25};
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(kSums[w], statistics.sum(w));
    EXPECT_EQ(kSquares[w], statistics.sum_of_squares(w));
  }
  EXPECT_EQ(2.0, statistics.product_sum(0, 1));
  EXPECT_EQ(2.0, statistics.product_sum(1, 0));
  EXPECT_EQ(3.0, statistics.product_sum(0, 2));
  EXPECT_EQ(0.0, statistics.product_sum(1, 2));
  EXPECT_EQ(-6.0, statistics.product_sum(0, 3));
  EXPECT_EQ(-2.0, statistics.product_sum(2, 3));
}

TEST(ColumnStatistics, CompleteMirrorsEveryProductIntoTheLowerHalf) {
  std::mt19937 random(11);
  for (int n : {1, 2, 7, 8, 9, 16, 17, 31, 32, 33, 40, 64, 65, 100}) {
    SCOPED_TRACE(n);
    CountTable matrix(n);
    ColumnStatistics statistics(matrix.table());
    // The products summed plainly, in full; small whole counts keep every sum exact.
    std::vector<std::vector<double>> expected(n, std::vector<double>(n, 0.0));
    for (int d = 0; d < 6; ++d) {
      std::vector<int> counts;
      std::vector<std::string> cells;
      for (int w = 0; w < n; ++w) {
        counts.push_back(static_cast<int>(random() % 4));
        cells.push_back(std::to_string(counts.back()));
      }
      statistics.add_record(record(cells));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) expected[i][j] += counts[i] * counts[j];
    }
    statistics.complete();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        ASSERT_EQ(expected[i][j], statistics.row(i)[j]) << i << ", " << j;
        ASSERT_EQ(expected[i][j], statistics.product_sum(i, j)) << i << ", " << j;
      }
    }
  }
}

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
    ColumnStatistics statistics(matrix.table());
    for (const auto& document : c.documents) statistics.add_record(record(document));
    EXPECT_DOUBLE_EQ(c.threshold, morvo_threshold(statistics));
  }
}

}  // namespace
}  // namespace lexomat
