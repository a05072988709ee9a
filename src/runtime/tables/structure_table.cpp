/*
 * Describes a table's fields as the records of a four-field structure table, builds tables from
 * such a table, and writes one anew from given rows. create_from_structure reads every record in
 * order into FieldSpecs. It closes the structure table before Table::create makes and checks the
 * new table.
 */
#include "runtime/tables/structure_table.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/runtime_error.h"

namespace lexomat {

const std::vector<FieldSpec>& structure_table_fields() {
  static const std::vector<FieldSpec> kFields = {{"FIELD_NAME", 'C', 10, 0},
                                                 {"FIELD_TYPE", 'C', 1, 0},
                                                 {"FIELD_LEN", 'N', 3, 0},
                                                 {"FIELD_DEC", 'N', 4, 0}};
  return kFields;
}

Table create_structure_table(std::string_view name) {
  return Table::create(name, structure_table_fields());
}

Table create_from_structure(std::string_view name, std::string_view structure_name) {
  std::vector<FieldSpec> fields;
  {
    Table structure = Table::open(structure_name);
    const std::string& source = structure.file_name();
    int name_at = structure.field_position("FIELD_NAME");
    int type_at = structure.field_position("FIELD_TYPE");
    int width_at = structure.field_position("FIELD_LEN");
    int decimals_at = structure.field_position("FIELD_DEC");
    // field_position matches names regardless of case and surrounding blanks; a table lacking any
    // of the four is fatal.
    if (name_at < 0 || type_at < 0 || width_at < 0 || decimals_at < 0) {
      raise_fatal(RuntimeError::table_structure(source, "not a structure table"));
    }
    // Widths and decimals far outside what a field can hold are refused below, not wrapped.
    auto whole = [](double value) {
      // Rounds to the nearest whole number, so 3.6 becomes 4. NaN, infinities and magnitudes of
      // 1e6 or more become -1, which Table::create refuses as an illegal width.
      return std::isfinite(value) && std::fabs(value) < 1e6 ? static_cast<int>(std::lround(value))
                                                            : -1;
    };
    for (std::uint32_t record = 1; record <= structure.record_count(); ++record) {
      structure.go_to(record);
      std::string type = structure.text(type_at);
      // An empty type letter becomes a blank, which Table::create refuses as an illegal field
      // type.
      fields.push_back({structure.text(name_at), type.empty() ? ' ' : type[0],
                        whole(structure.number(width_at)), whole(structure.number(decimals_at))});
    }
    structure.close();
  }
  return Table::create(name, fields);
}

void rewrite_structure(std::string_view name, std::span<const StructureRow> rows) {
  Table structure = create_structure_table(name);
  const int name_at = structure.require_field("FIELD_NAME");
  const int type_at = structure.require_field("FIELD_TYPE");
  const int width_at = structure.require_field("FIELD_LEN");
  const int decimals_at = structure.require_field("FIELD_DEC");
  for (const StructureRow& row : rows) {
    // append_blank makes the new record current, so the puts after it fill that record.
    structure.append_blank();
    structure.put_text(name_at, row.name);
    structure.put_text(type_at, std::string_view(&row.type, 1));
    // A width of 1000 or more has no image in the three-wide FIELD_LEN, so put_number reports an
    // overflow.
    structure.put_number(width_at, row.width);
    if (row.decimals) structure.put_number(decimals_at, *row.decimals);
  }
  structure.close();
}

}  // namespace lexomat
