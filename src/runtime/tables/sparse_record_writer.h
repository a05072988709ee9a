// Appends records of numeric fields most of which hold 0, from the cells that do not: the writer
// of a table such as the word-count matrix. A record is made in the table's own memory from a
// template that holds 0 in every filled field and blanks in the others, with the given cells
// written over it, so a record costs one copy and a few stores.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/tables/fixed_image_writer.h"
#include "runtime/tables/record_layout.h"
#include "runtime/tables/table.h"

namespace lexomat {

class SparseRecordWriter {
 public:
  // Records of `table` whose numeric fields at `filled` (positions in ascending order, each a
  // field wide enough for the image of 0) hold numbers, every other field left blank. `table`
  // must outlive the writer.
  SparseRecordWriter(Table& table, std::vector<int> filled);

  // Appends the record that append_blank followed by put_number of every filled field, in field
  // order, would make: the value of the cell given for the field (in `cells`, in field order,
  // each at a filled field), 0 where none is given. Up to the first value that has no image in
  // its field the writer makes the images itself; from that field on every filled field goes
  // through Table::put_number, so the error box comes in field order with the fields before it
  // written. True when every filled field reads back exactly its value.
  bool append(const std::vector<NumberCell>& cells);

 private:
  // The images of the cells, from the first; the index of the first cell the writer did not
  // write, or cells.size(). `exact` is cleared when an image does not read back as its value.
  template <NumericShape kShape>
  std::size_t write_cells_of(char* record, const std::vector<NumberCell>& cells, bool& exact) const;
  std::size_t write_cells_by_field(char* record, const std::vector<NumberCell>& cells,
                                   bool& exact) const {
    return write_by_field_from(record, cells, 0, exact);
  }
  // The images of cells[first] on by the general writer of each field.
  std::size_t write_by_field_from(char* record, const std::vector<NumberCell>& cells,
                                  std::size_t first, bool& exact) const;
  // Every filled field from that of cells[first] on, through the table.
  void put_through_table(char* record, const std::vector<NumberCell>& cells, std::size_t first);

  Table& table_;
  std::shared_ptr<const RecordLayout> layout_;
  std::vector<int> filled_;
  std::string template_;
  std::vector<FixedImageWriter> writers_;  // one per field, for shapes without a kernel
  using CellsWriter = std::size_t (SparseRecordWriter::*)(char*, const std::vector<NumberCell>&,
                                                          bool&) const;
  CellsWriter write_cells_ = &SparseRecordWriter::write_cells_by_field;
};

}  // namespace lexomat
