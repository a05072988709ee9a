/*
 * Lays out one record of a table: each field's offset, width and a number writer shaped to it,
 * plus ready-made blank and zero records. Numbers go in through put_number, put_numbers or
 * put_integer, which blank a field they cannot fill and return false. When every field has the
 * first's width and decimals, put_numbers hands a run of fields to one writer call.
 */
#include "runtime/record_image.h"

#include <cmath>
#include <cstring>

#include "runtime/dbf_format.h"

namespace lexomat {

RecordImage::RecordImage(const Table& table) {
  blank_.assign(table.record_length(), ' ');
  if (!blank_.empty()) blank_[0] = dbf::kMarkInUse;
  zero_ = blank_;
  for (int k = 0; k < table.field_count(); ++k) {
    const FieldSpec& shape = table.field(k);
    fields_.push_back({table.field_offset(k), static_cast<std::size_t>(shape.width),
                       FixedImageWriter(shape.width, shape.decimals)});
    if (shape.type == 'N') fields_.back().writer.write(zero_.data() + fields_.back().offset, 0.0);
    // Compared with field 0 whatever the type, so fields of any type that share one width and
    // decimals count as uniform.
    uniform_ = uniform_ && shape.width == table.field(0).width &&
               shape.decimals == table.field(0).decimals;
  }
  bytes_ = blank_;
}

std::string_view RecordImage::field(std::string_view record, int position) const {
  const Field& f = fields_[static_cast<std::size_t>(position)];
  return record.substr(f.offset, f.width);
}

void RecordImage::blank_field(const Field& field) {
  std::memset(bytes_.data() + field.offset, ' ', field.width);
}

void RecordImage::clear_from(char* record, int position) const {
  const std::size_t from = fields_[static_cast<std::size_t>(position)].offset;
  // Blanks through the end of the whole record, so `record` must hold blank_.size() bytes.
  std::memset(record + from, ' ', blank_.size() - from);
}

bool RecordImage::put_number(int position, double value) {
  const Field& f = fields_[static_cast<std::size_t>(position)];
  if (f.writer.write(bytes_.data() + f.offset, value)) return true;
  blank_field(f);
  return false;
}

bool RecordImage::put_numbers(const double* values, int skipped) {
  return put_row(values, skipped, nullptr);
}

bool RecordImage::put_numbers(const double* values, int skipped, bool& whole) {
  whole = true;
  return put_row(values, skipped, &whole);
}

bool RecordImage::put_row(const double* values, int skipped, bool* whole) {
  // A skipped position outside 0..field_count()-1, such as -1, means no field is skipped, and the
  // whole row is one run.
  if (skipped < 0 || skipped >= field_count()) return put_run(0, values, field_count(), whole);
  if (!put_run(0, values, skipped, whole)) return false;
  blank_field(fields_[static_cast<std::size_t>(skipped)]);
  // values stays indexed by field position: with five fields and skipped 2, this writes fields 3
  // and 4 from values[3] and values[4].
  return put_run(skipped + 1, values + skipped + 1, field_count() - skipped - 1, whole);
}

bool RecordImage::put_run(int first, const double* values, int count, bool* whole) {
  if (!uniform_) {
    for (int k = 0; k < count; ++k) {
      if (!put_number(first + k, values[k])) return false;
      if (whole != nullptr && values[k] != std::trunc(values[k])) *whole = false;
    }
    return true;
  }
  // This also keeps fields_[first] from being read past the end when the skipped field is the last
  // one and the run after it is empty.
  if (count <= 0) return true;
  const Field& start = fields_[static_cast<std::size_t>(first)];
  // The writer puts cell k at k times the width past the first field's offset.
  char* cells = bytes_.data() + start.offset;
  const auto cell_count = static_cast<std::size_t>(count);
  bool run_whole = true;
  const std::size_t written = whole != nullptr
                                  ? start.writer.write_cells(cells, values, cell_count, run_whole)
                                  : start.writer.write_cells(cells, values, cell_count);
  if (whole != nullptr && !run_whole) *whole = false;
  if (written == cell_count) return true;
  // Only the refused cell is blanked here.
  blank_field(fields_[static_cast<std::size_t>(first) + written]);
  return false;
}

bool RecordImage::put_integer(char* record, int position, std::int64_t value) const {
  const Field& f = fields_[static_cast<std::size_t>(position)];
  if (write_integer_image(record + f.offset, value, static_cast<int>(f.width))) return true;
  std::memset(record + f.offset, ' ', f.width);
  return false;
}

}  // namespace lexomat
