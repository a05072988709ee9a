/*
 * Builds one record's bytes from numbers and finds the cells of a record that do not read 0. The
 * constructor prepares the blank record, a zero record, one writer per field and a map from each
 * byte to its field. Both put_numbers overloads go through put_row, which splits the fields around
 * the skipped one into runs for put_run. When every field shares the first field's shape, put_run
 * writes a whole run with one write_cells call instead of field by field.
 */
#include "runtime/tables/record_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/eight_bytes.h"
#include "runtime/tables/dbf_format.h"

namespace lexomat {

RecordImage::RecordImage(const Table& table) : layout_(table.layout()) {
  const RecordLayout& layout = *layout_;
  bytes_.assign(layout.record_length(), ' ');
  // Byte 0 is the in-use mark; zero_ copies this blank record, so non-numeric fields stay blank in
  // it.
  if (!bytes_.empty()) bytes_[0] = dbf::kMarkInUse;
  zero_ = bytes_;
  field_at_byte_.assign(layout.record_length(), -1);
  writers_.reserve(static_cast<std::size_t>(layout.field_count()));
  for (int k = 0; k < layout.field_count(); ++k) {
    const NumericShape shape = layout.shape(k);
    writers_.emplace_back(shape.width, shape.decimals);
    // Only 'N' fields get the image of 0 in the zero record.
    if (layout.type(k) == 'N') writers_.back().write(layout.field(zero_.data(), k), 0.0);
    uniform_ = uniform_ && shape == layout.shape(0);
    // Each byte of field k maps to k; byte 0, the mark, keeps -1.
    std::fill_n(field_at_byte_.begin() + static_cast<std::ptrdiff_t>(layout.offset(k)),
                layout.width(k), k);
  }
}

void RecordImage::blank_field(int position) {
  std::memset(layout_->field(bytes_.data(), position), ' ', layout_->width(position));
}

bool RecordImage::put_number(int position, double value) {
  if (writers_[static_cast<std::size_t>(position)].write(layout_->field(bytes_.data(), position),
                                                         value)) {
    return true;
  }
  blank_field(position);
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
  // A skipped position outside the fields, such as -1, skips nothing and stores one run.
  if (skipped < 0 || skipped >= field_count()) return put_run(0, values, field_count(), whole);
  if (!put_run(0, values, skipped, whole)) return false;
  blank_field(skipped);
  // With 5 fields and skipped 2: fields 0-1 from values[0..1], field 2 blank, fields 3-4 from
  // values+3.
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
  if (count <= 0) return true;
  const FixedImageWriter& writer = writers_[static_cast<std::size_t>(first)];
  char* cells = layout_->field(bytes_.data(), first);
  const auto cell_count = static_cast<std::size_t>(count);
  bool run_whole = true;
  // written counts the cells stored before the first that did not fit; with count 4 and written 2,
  // field first+2 is blanked.
  const std::size_t written = whole != nullptr
                                  ? writer.write_cells(cells, values, cell_count, run_whole)
                                  : writer.write_cells(cells, values, cell_count);
  if (whole != nullptr && !run_whole) *whole = false;
  if (written == cell_count) return true;
  blank_field(first + static_cast<int>(written));
  return false;
}

void RecordImage::read_nonzero_cells(std::string_view record,
                                     std::vector<NumberCell>& cells) const {
  cells.clear();
  // Most cells hold the zero image, so the record is compared with the zero record eight bytes at
  // a time, and only the cells under the bytes that differ are read.
  const std::size_t length = std::min(record.size(), zero_.size());
  int last_field = -1;
  constexpr std::size_t kChunk = eight_bytes::kSize;
  for (std::size_t chunk = 0; chunk < length; chunk += kChunk) {
    const std::size_t chunk_length = std::min(kChunk, length - chunk);
    // A shorter final chunk is always compared byte by byte.
    if (chunk_length == kChunk &&
        eight_bytes::load(record.data() + chunk) == eight_bytes::load(zero_.data() + chunk)) {
      continue;
    }
    for (std::size_t byte = chunk; byte < chunk + chunk_length; ++byte) {
      const int position = field_at_byte_[byte];
      // Skips the mark (-1 is never above last_field), bytes of a field already read, and bytes
      // equal to the zero record.
      if (position <= last_field || record[byte] == zero_[byte]) continue;
      last_field = position;
      const double value = cell(record, position);
      if (value != 0.0) cells.push_back({position, value});
    }
  }
}

}  // namespace lexomat
