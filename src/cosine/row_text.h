// The rows of the exported matrices: a result table's record as one line of number texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tables/record_layout.h"
#include "runtime/tables/table.h"

namespace lexomat {

// Builds the export rows of one numeric table; the row buffer is reused from record to record.
class RowText {
 public:
  explicit RowText(const Table& table);
  // Every cell of the table's current record, in field order, each followed by one blank: the
  // number text of each field, the value as the field holds it with the field's decimals and no
  // blanks (the table writes right-aligned images, so that is the image without its blanks), and
  // 0 with the field's decimals for a blank cell. Valid until the next call.
  std::string_view build(const Table& table);

 private:
  std::shared_ptr<const RecordLayout> layout_;
  std::vector<std::string> zero_texts_;  // a blank cell's text, per field
  std::string record_;  // the record, then blanks that whole-word reads may run into
  std::string row_;
};

}  // namespace lexomat
