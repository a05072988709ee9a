// The bytes of one record of a table, made and read field by field away from the table: where
// each field's image starts, how a number is written into it and read back, and the blank and
// zero records. Stages that write or read whole records at a time build them here and hand them
// to the table in one piece (Table::append_record, Table::put_record_image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/numbers.h"
#include "runtime/table.h"

namespace lexomat {

class RecordImage {
 public:
  // The record layout of `table`; the image starts as the blank record.
  explicit RecordImage(const Table& table);

  int field_count() const { return static_cast<int>(fields_.size()); }
  // The whole image, in-use mark first: record_length() bytes of the table.
  std::string_view bytes() const { return bytes_; }
  std::string_view field(int position) const { return field(bytes_, position); }
  // The field's image in another record of this layout, such as the table's record_image().
  std::string_view field(std::string_view record, int position) const;

  // Back to the blank record: the in-use mark, then every field blank.
  void clear() { bytes_ = blank_; }
  // Every numeric field holds the image of 0, every other field is blank.
  void clear_to_zero() { bytes_ = zero_; }
  // Every field from `position` on blank; the fields before it keep their images.
  void clear_from(int position) { clear_from(bytes_.data(), position); }
  void clear_from(char* record, int position) const;
  // The image becomes `record`, a whole record of this layout such as a template made earlier
  // from bytes().
  void assign(std::string_view record) { bytes_.assign(record); }
  const std::string& blank_record() const { return blank_; }
  const std::string& zero_record() const { return zero_; }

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
  // A whole number, for fields without decimals; false (field blank) when it does not fit.
  bool put_integer(int position, std::int64_t value) {
    return put_integer(bytes_.data(), position, value);
  }
  // The same in another record of this layout, such as one the table hands out to be filled in
  // place (Table::append_from_template).
  bool put_integer(char* record, int position, std::int64_t value) const;
  // What a numeric field reads: the value of its image, 0 when blank.
  double cell(int position) const { return read_number_image(field(position)); }
  double cell(std::string_view record, int position) const {
    return read_number_image(field(record, position));
  }

 private:
  struct Field {
    std::size_t offset;  // in the record, after the in-use mark
    std::size_t width;
    FixedImageWriter writer;
  };
  void blank_field(const Field& field);
  // `whole`, when not null, is cleared when a value stored was not a whole number.
  bool put_row(const double* values, int skipped, bool* whole);
  bool put_run(int first, const double* values, int count, bool* whole);

  std::vector<Field> fields_;
  // Every field has the shape of the first: a run of fields is one run of cells for its writer.
  bool uniform_ = true;
  std::string blank_;
  std::string zero_;
  std::string bytes_;
};

}  // namespace lexomat
