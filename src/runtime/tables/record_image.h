// The bytes of one record of a table, made and read field by field away from the table, in the
// table's own layout: how a number is written into a field and read back, the zero record, and
// the cells of a record that do not read 0. Stages that write or read whole records at a time
// build them here and hand them to the table in one piece (Table::append_record,
// Table::put_record_image).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/numbers/numbers.h"
#include "runtime/tables/fixed_image_writer.h"
#include "runtime/tables/record_layout.h"
#include "runtime/tables/table.h"

namespace lexomat {

class RecordImage {
 public:
  // The record layout of `table`; the image starts as the blank record.
  explicit RecordImage(const Table& table);

  int field_count() const { return layout_->field_count(); }
  // The whole image, in-use mark first: record_length() bytes of the table.
  std::string_view bytes() const { return bytes_; }
  // The field's image in a record of this layout, such as the table's record_image().
  std::string_view field(std::string_view record, int position) const {
    return layout_->field(record, position);
  }

  // Stores `value` in numeric field `position` as the table stores it: rounded to the field's
  // decimals, right-aligned. False when the value has no image that fits (too wide, infinite,
  // not a number): the field is then left blank, and reads 0.
  bool put_number(int position, double value);
  // Stores values[k] in field k for every field but `skipped` (-1: none), which is left blank, as
  // put_number field by field from the first on: false at the first value that does not fit,
  // whose field is then blank (the fields after it are as they were).
  bool put_numbers(const double* values, int skipped);
  // put_numbers that, when every value fits, also sets `whole`: whether every value stored (the
  // skipped one aside) was a whole number.
  bool put_numbers(const double* values, int skipped, bool& whole);
  // What a numeric field of a record of this layout reads: the value of its image, 0 when blank.
  double cell(std::string_view record, int position) const {
    return read_number_image(field(record, position));
  }
  // The fields of `record` that differ from the zero record and do not read 0, in field order,
  // into `cells` (emptied first). A record shorter than the layout's reads as blanks beyond its
  // end, and blank cells read 0.
  void read_nonzero_cells(std::string_view record, std::vector<NumberCell>& cells) const;

 private:
  void blank_field(int position);
  // `whole`, when not null, is cleared when a value stored was not a whole number.
  bool put_row(const double* values, int skipped, bool* whole);
  bool put_run(int first, const double* values, int count, bool* whole);

  std::shared_ptr<const RecordLayout> layout_;
  std::vector<FixedImageWriter> writers_;  // one per field
  // Every field has the shape of the first: a run of fields is one run of cells for its writer.
  bool uniform_ = true;
  std::string zero_;  // the numeric fields hold the image of 0, the others are blank
  std::string bytes_;
  std::vector<int> field_at_byte_;  // the field holding each byte of a record; -1: the mark
};

}  // namespace lexomat
