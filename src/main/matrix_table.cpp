#include "main/matrix_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/document_numbers.h"
#include "runtime/ascii.h"
#include "runtime/console/console.h"
#include "runtime/files/files.h"
#include "runtime/numbers/cell_kernels.h"
#include "runtime/numbers/column_sums.h"
#include "runtime/tables/sparse_record_writer.h"
#include "runtime/tables/structure_table.h"
#include "runtime/tables/table.h"
#include "text/word_counter.h"

namespace lexomat {
namespace {

// The field every word gets: numeric, 5 wide, decimals left blank (they read as 0).
constexpr char kCountFieldType = 'N';
constexpr int kCountFieldWidth = 5;
// Every record of counts is written by the kernel of this shape.
static_assert(has_cell_kernel({kCountFieldWidth, 0}));

struct Word {
  std::string word;     // the WORD field as stored, trailing blanks included
  std::string varname;  // without trailing blanks: the name of the word's matrix field
};

// Every record of the word table, in record order.
std::vector<Word> read_words() {
  Table words = Table::open("words");
  const int word_field = words.require_field("WORD");
  const int varname_field = words.require_field("varname");
  std::vector<Word> result;
  for (words.go_top(); !words.eof(); words.skip()) {
    result.push_back({words.text(word_field),
                      std::string(ascii::without_trailing_blanks(words.text(varname_field)))});
  }
  words.close();
  return result;
}

// The structure table "temp" with one count field per word, in word order; the empty matrix
// table is made from it.
Table create_matrix_table(const std::vector<Word>& words) {
  std::vector<StructureRow> rows;
  rows.reserve(words.size());
  for (const Word& word : words) {
    rows.push_back({word.varname, kCountFieldType, kCountFieldWidth, std::nullopt});
  }
  erase_files("temp.dbf");
  rewrite_structure("temp", rows);
  erase_files("matrix.dbf");
  return create_from_structure("matrix.dbf", "temp");
}

// Writes the count records of the matrix table: the counts of the stored words in their fields,
// the fields of the others blank.
// While every record holds exactly its counts (an unstored field is blank and reads 0), the
// column sums are taken from the counts in hand; the first record that does not (a count too wide
// for its field) gives them up.
class CountRecordWriter {
 public:
  CountRecordWriter(Table& matrix, const std::vector<Word>& words) : sums_(std::in_place, matrix) {
    const std::size_t field_count =
        std::min(words.size(), static_cast<std::size_t>(matrix.field_count()));
    std::vector<std::string> searches;
    for (std::size_t k = 0; k < field_count; ++k) {
      if (!count_is_stored(words[k].word)) continue;
      stored_fields_.push_back(static_cast<int>(k));
      searches.push_back(search_string(words[k].word));
    }
    counted_.assign((stored_fields_.size() + 63) / 64, 0);
    counter_.emplace(searches);
    records_.emplace(matrix, stored_fields_);
  }

  // `framed_text`: the document's text with a blank before and after it.
  void write_record(std::string_view framed_text) {
    counter_->count(framed_text, counts_);
    // The counts that are not 0, in field order: a bitmap of the fields puts them in order for
    // less than a sort.
    nonzero_cells_.clear();
    for (std::uint32_t i : counter_->counted()) counted_[i / 64] |= std::uint64_t{1} << (i % 64);
    for (std::size_t word = 0; word < counted_.size(); ++word) {
      for (; counted_[word] != 0; counted_[word] &= counted_[word] - 1) {
        const std::size_t i =
            word * 64 + static_cast<std::size_t>(std::countr_zero(counted_[word]));
        nonzero_cells_.push_back({stored_fields_[i], static_cast<double>(counts_[i])});
      }
    }
    if (!records_->append(nonzero_cells_)) {
      sums_.reset();
    } else if (sums_) {
      sums_->add_record(nonzero_cells_);
    }
  }

  // Once every record is written: the column sums of the records as stored, or nothing when a
  // record does not hold exactly its counts.
  std::optional<ColumnSums> take_sums() {
    if (sums_) sums_->complete();
    return std::move(sums_);
  }

 private:
  std::vector<int> stored_fields_;  // the fields of the words whose counts are stored
  std::optional<SparseRecordWriter> records_;
  // The current record's counts that are not 0, a bit per stored field; all 0 between records.
  std::vector<std::uint64_t> counted_;
  std::optional<WordCounter> counter_;
  std::vector<std::size_t> counts_;
  std::vector<NumberCell> nonzero_cells_;  // the current record's, reused
  std::optional<ColumnSums> sums_;
};

}  // namespace

std::optional<ColumnSums> build_matrix_table(double v2) {
  const std::vector<Word> words = read_words();
  Table matrix = create_matrix_table(words);
  Table title = Table::open("title");
  const int ti = title.require_field("ti");
  CountRecordWriter writer(matrix, words);
  const std::uint32_t last = last_document_number(v2);
  // The text is read straight in between its framing blanks.
  std::string framed;
  for (std::uint64_t vcount = 1; vcount <= last; ++vcount) {
    check_interrupt();
    title.go_to(static_cast<std::uint32_t>(vcount));
    framed.assign(1, ' ');
    title.append_memo(ti, framed);
    framed.push_back(' ');
    writer.write_record(framed);
  }
  title.close();
  matrix.close();
  return writer.take_sums();
}

}  // namespace lexomat
