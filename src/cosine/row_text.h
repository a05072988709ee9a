// The rows of the exported matrices: a result table's record as one line of number texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
  struct Cell {
    std::size_t offset;  // in the record image
    std::size_t width;
    std::string zero_text;  // for a blank cell
  };
  std::vector<Cell> cells_;
  std::size_t longest_row_ = 0;
  std::string row_;
};

}  // namespace lexomat
