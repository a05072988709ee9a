// The rows of the exported matrices: a result table's record as one line of number texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/record_image.h"
#include "runtime/table.h"

namespace lexomat {

// The number text of a numeric cell: the value as the field holds it, with the field's decimals
// and no blanks. `zero_text` stands for a blank cell, which reads 0.
std::string_view cell_text(std::string_view image, std::string_view zero_text);

// Builds the export rows of one numeric table; the row buffer is reused from record to record.
class RowText {
 public:
  explicit RowText(const Table& table);
  // Every cell of the table's current record, in field order, each followed by one blank. Valid
  // until the next call.
  const std::string& build(const Table& table);

 private:
  RecordImage layout_;
  std::vector<std::string> zero_texts_;  // for a blank cell, field by field
  std::size_t longest_row_ = 0;
  std::string row_;
};

}  // namespace lexomat
