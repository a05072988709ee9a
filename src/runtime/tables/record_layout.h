// Where each field of a table's records lies: the one description of a record's bytes. The table
// makes it from its fields when it is created or opened, and every reader and writer of whole
// records works from it (shared, so that what they gathered may outlive the open table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/numbers/numeric_shape.h"
#include "runtime/tables/table.h"

namespace lexomat {

// A numeric field's value in a record: the field's position (from 0) and the value.
struct NumberCell {
  int position;
  double value;
};

class RecordLayout {
 public:
  explicit RecordLayout(const std::vector<FieldSpec>& fields);

  int field_count() const { return static_cast<int>(fields_.size()); }
  // The whole record, the in-use mark first.
  std::size_t record_length() const { return record_length_; }
  // Where the field's image starts in a record (the in-use mark is byte 0).
  std::size_t offset(int position) const { return at(position).offset; }
  std::size_t width(int position) const { return at(position).width; }
  int decimals(int position) const { return at(position).decimals; }
  char type(int position) const { return at(position).type; }
  NumericShape shape(int position) const {
    return {static_cast<int>(width(position)), decimals(position)};
  }
  // The field's image in a record of this layout.
  std::string_view field(std::string_view record, int position) const {
    return record.substr(offset(position), width(position));
  }
  char* field(char* record, int position) const { return record + offset(position); }

 private:
  // A few bytes a field: a writer of a thousand fields keeps them in the cache from one record to
  // the next.
  struct Field {
    std::uint32_t offset;
    std::uint16_t width;
    std::uint8_t decimals;
    char type;
  };
  const Field& at(int position) const { return fields_[static_cast<std::size_t>(position)]; }

  std::vector<Field> fields_;
  std::size_t record_length_ = 1;
};

}  // namespace lexomat
