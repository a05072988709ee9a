// Structure tables: a table whose records describe the fields of another, one record per field.
// Tables are created from one, and a table's structure is copied into one.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/tables/table.h"

namespace lexomat {

// The four fields of a structure table, in this order: FIELD_NAME C 10 0, FIELD_TYPE C 1 0,
// FIELD_LEN N 3 0, FIELD_DEC N 4 0.
const std::vector<FieldSpec>& structure_table_fields();

// Creates an empty structure table of that name, open.
Table create_structure_table(std::string_view name);

// Creates a table from the records of the structure table `structure_name` (read in record
// order, marked records included); the structure table is left closed on disk.
Table create_from_structure(std::string_view name, std::string_view structure_name);

// One row of a structure table: the field a table created from it gets.
struct StructureRow {
  std::string_view name;
  char type;  // stored as given: the create reads type letters in either case
  int width;
  std::optional<int> decimals;  // none: FIELD_DEC left blank, which the create reads as 0
};

// Makes the structure table `name` anew (whatever it held is gone) with exactly these rows, in
// this order, and closes it.
void rewrite_structure(std::string_view name, std::span<const StructureRow> rows);

}  // namespace lexomat
