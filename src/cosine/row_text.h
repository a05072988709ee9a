// The rows of the exported matrices: a result table's record as one line of number texts.
#pragma once

#include <cstddef>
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
  // Every cell of the table's current record, in field order, each followed by one blank: the
  // cell_text of each field. Valid until the next call.
  std::string_view build(const Table& table);

 private:
  struct Cell {
    std::size_t offset;  // in the record
    std::size_t width;
    std::string zero_text;  // for a blank cell
  };
  std::vector<Cell> cells_;
  std::string record_;  // the record, then blanks that whole-word reads may run into
  std::string row_;
};

}  // namespace lexomat
