// A table of count fields (N 5 0) such as the matrix table, in a scratch directory of its own,
// and its records written out as images, for the tests of what is summed over such a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat::testing {

class CountTable {
 public:
  explicit CountTable(int n) {
    std::vector<FieldSpec> fields;
    for (int k = 1; k <= n; ++k) fields.push_back({"V" + std::to_string(k), 'N', 5, 0});
    table_ = Table::create("matrix", fields);
  }
  const Table& table() const { return *table_; }

 private:
  ScratchDirectory scratch_;
  std::optional<Table> table_;
};

// A record image of N 5 0 cells, deleted mark first.
inline std::string count_record(const std::vector<std::string>& cells) {
  std::string image = " ";
  for (const std::string& cell : cells) image += std::string(5 - cell.size(), ' ') + cell;
  return image;
}

}  // namespace lexomat::testing
