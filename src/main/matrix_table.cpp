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
#include "main/word_counter.h"
#include "runtime/ascii.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/record_image.h"
#include "runtime/structure_table.h"
#include "runtime/table.h"

namespace lexomat {
namespace {

// The field every word gets: numeric, 5 wide, decimals left blank (they read as 0).
constexpr char kCountFieldType = 'N';
constexpr int kCountFieldWidth = 5;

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

// Writes the count records of the matrix table. A record is made in place in the table: a
// template that holds 0 in the stored words' fields and blanks in the others, with the nonzero
// counts written over it. A count that does not fit its field goes, like every field after it,
// through the table's own store, so the error box comes in word order and the fields before it
// are already written.
// While every record is written whole from its template, each record holds exactly its counts (an
// unstored field is blank and reads 0), so the column statistics are taken from the counts in
// hand; the first record that is not written that way gives them up.
class CountRecordWriter {
 public:
  CountRecordWriter(Table& matrix, const std::vector<Word>& words)
      : matrix_(matrix), layout_(matrix), statistics_(std::in_place, matrix) {
    const std::size_t field_count =
        std::min(words.size(), static_cast<std::size_t>(matrix.field_count()));
    std::vector<std::string> searches;
    for (std::size_t k = 0; k < field_count; ++k) {
      if (!count_is_stored(words[k].word)) continue;
      const int position = static_cast<int>(k);
      const FieldSpec& shape = matrix.field(position);
      const bool whole_number = shape.type == 'N' && shape.decimals == 0;
      if (whole_number) layout_.put_integer(position, 0);
      if (!whole_number && first_not_whole_ == kNone) first_not_whole_ = fields_.size();
      fields_.push_back({position, matrix.field_offset(position), shape.width});
      searches.push_back(search_string(words[k].word));
    }
    if (first_not_whole_ == kNone) first_not_whole_ = fields_.size();
    template_ = layout_.bytes();
    counted_.assign((fields_.size() + 63) / 64, 0);
    counter_.emplace(searches);
  }

  // `framed_text`: the document's text with a blank before and after it.
  void write_record(std::string_view framed_text) {
    counter_->count(framed_text, counts_);
    char* record = matrix_.append_from_template(template_);
    nonzero_cells_.clear();
    // The counts that are not 0, in field order (a bitmap of the fields puts them in order for
    // less than a sort): the template holds every other one. From the first field whose image
    // the writer does not make on, every field goes through the table.
    std::size_t first_through_table = first_not_whole_;
    for (std::uint32_t i : counter_->counted()) counted_[i / 64] |= std::uint64_t{1} << (i % 64);
    for (std::size_t word = 0; word < counted_.size(); ++word) {
      for (; counted_[word] != 0; counted_[word] &= counted_[word] - 1) {
        const std::size_t i =
            word * 64 + static_cast<std::size_t>(std::countr_zero(counted_[word]));
        if (i >= first_through_table) continue;
        const StoredField& field = fields_[i];
        if (!write_integer_image(record + field.offset, static_cast<std::int64_t>(counts_[i]),
                                 field.width)) {
          first_through_table = i;
          continue;
        }
        nonzero_cells_.push_back({field.position, static_cast<double>(counts_[i])});
      }
    }
    if (first_through_table < fields_.size()) {
      statistics_.reset();
      layout_.clear_from(record, fields_[first_through_table].position);
    } else if (statistics_) {
      statistics_->add_document(nonzero_cells_);
    }
    for (std::size_t i = first_through_table; i < fields_.size(); ++i) {
      matrix_.put_number(fields_[i].position, static_cast<double>(counts_[i]));
    }
  }

  // Once every record is written: the column statistics of the records as stored, or nothing
  // when a record does not hold exactly its counts.
  std::optional<ColumnStatistics> take_statistics() {
    if (statistics_) statistics_->complete();
    return std::move(statistics_);
  }

 private:
  // Where each count goes is kept here, in a few bytes a field: the layout's own descriptions of
  // a thousand fields would not stay in the cache between one record and the next.
  struct StoredField {
    int position;
    std::size_t offset;  // of its image in the record, in-use mark first
    int width;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  Table& matrix_;
  RecordImage layout_;  // the matrix record's fields; its own image makes the template
  std::string template_;
  std::vector<StoredField> fields_;  // the words whose counts are stored, in word order
  // The first stored field that is not a whole number (numeric without decimals), whose image the
  // writer leaves to the table; fields_.size() when every one is.
  std::size_t first_not_whole_ = kNone;
  // The current record's counts that are not 0, a bit per field; all 0 between records.
  std::vector<std::uint64_t> counted_;
  std::optional<WordCounter> counter_;
  std::vector<std::size_t> counts_;
  std::vector<ColumnStatistics::Cell> nonzero_cells_;  // the current record's, reused
  std::optional<ColumnStatistics> statistics_;
};

}  // namespace

std::optional<ColumnStatistics> build_matrix_table(double v2) {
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
  return writer.take_statistics();
}

}  // namespace lexomat
