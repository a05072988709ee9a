/*
 * Appends numeric records, most of whose fields hold 0, by copying a prebuilt template into the
 * table's newest record and storing only the given cells over it. The constructor checks the
 * filled positions and builds the template with the image of 0 in each filled field. When every
 * filled field shares one shape listed in kKernelShapes, it points write_cells_ at the inline
 * kernel for that shape; otherwise each field's general writer is used. append runs that writer,
 * and only when a cell has no image does put_through_table hand the rest to Table::put_number.
 */
#include "runtime/tables/sparse_record_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "runtime/numbers/cell_kernels.h"
#include "runtime/numbers/numbers.h"
#include "runtime/tables/dbf_format.h"

namespace lexomat {

SparseRecordWriter::SparseRecordWriter(Table& table, std::vector<int> filled)
    : table_(table), layout_(table.layout()), filled_(std::move(filled)) {
  const RecordLayout& layout = *layout_;
  // put_through_table's lower_bound and its single walk over cells and filled fields both rely on
  // this order.
  if (!std::is_sorted(filled_.begin(), filled_.end())) {
    throw std::logic_error("the filled fields of " + table.file_name() + " are out of order");
  }
  // Byte 0 holds the record's deletion mark, so the in-use mark goes there; fields that are not
  // filled stay blank.
  template_.assign(layout.record_length(), ' ');
  template_[0] = dbf::kMarkInUse;
  writers_.reserve(static_cast<std::size_t>(layout.field_count()));
  for (int k = 0; k < layout.field_count(); ++k) {
    writers_.emplace_back(layout.shape(k).width, layout.shape(k).decimals);
  }
  for (int position : filled_) {
    // Writing 0 here checks that the field is numeric and wide enough, and it also puts the image
    // of 0 into the template.
    if (layout.type(position) != 'N' || !writers_[static_cast<std::size_t>(position)].write(
                                            layout.field(template_.data(), position), 0.0)) {
      throw std::logic_error("field " + std::to_string(position + 1) + " of " + table.file_name() +
                             " is not a numeric field that holds 0");
    }
  }
  // Every filled field of one shape with a kernel of its own: the kernel, inline.
  const bool one_shape =
      !filled_.empty() && std::all_of(filled_.begin(), filled_.end(), [&](int position) {
        return layout.shape(position) == layout.shape(filled_.front());
      });
  // Mixed shapes, or no filled fields at all, keep the default per-field writer.
  if (!one_shape) return;
  const NumericShape shape = layout.shape(filled_.front());
  // Built at compile time as one pair per entry of kKernelShapes: the shape, and the member
  // pointer to its write_cells_of instantiation. A shape with no entry leaves the default writer.
  static constexpr auto kByShape = []<std::size_t... kShape>(std::index_sequence<kShape...>) {
    return std::array<std::pair<NumericShape, CellsWriter>, sizeof...(kShape)>{std::pair{
        kKernelShapes[kShape], &SparseRecordWriter::write_cells_of<kKernelShapes[kShape]>}...};
  }
  (std::make_index_sequence<kKernelShapes.size()>());
  for (const auto& [kernel_shape, writer] : kByShape) {
    if (kernel_shape == shape) write_cells_ = writer;
  }
}

bool SparseRecordWriter::append(const std::vector<NumberCell>& cells) {
  char* record = table_.append_from_template(template_);
  bool exact = true;
  // `exact` starts true and only the writer clears it; a result equal to cells.size() means every
  // cell got its image.
  const std::size_t written = (this->*write_cells_)(record, cells, exact);
  if (written == cells.size()) return exact;
  // Cells from `written` on go through the table, which may report an overflow, so the record is
  // never counted as exact.
  put_through_table(record, cells, written);
  return false;
}

template <NumericShape kShape>
std::size_t SparseRecordWriter::write_cells_of(char* record, const std::vector<NumberCell>& cells,
                                               bool& exact) const {
  const RecordLayout& layout = *layout_;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    // A value the kernel takes is one whose image reads back as the value itself; the others
    // go to the general writer.
    if (!write_kernel_cell<kShape>(layout.field(record, cells[k].position), cells[k].value)) {
      // The general writer resumes at this same cell, so a value the kernel declines can still be
      // stored without going through the table.
      return write_by_field_from(record, cells, k, exact);
    }
  }
  return cells.size();
}

std::size_t SparseRecordWriter::write_by_field_from(char* record,
                                                    const std::vector<NumberCell>& cells,
                                                    std::size_t first, bool& exact) const {
  const RecordLayout& layout = *layout_;
  for (std::size_t k = first; k < cells.size(); ++k) {
    const NumberCell& cell = cells[k];
    char* image = layout.field(record, cell.position);
    // A value with no image in its field stops here, and k becomes put_through_table's first cell.
    if (!writers_[static_cast<std::size_t>(cell.position)].write(image, cell.value)) return k;
    if (read_number_image({image, layout.width(cell.position)}) != cell.value) exact = false;
  }
  return cells.size();
}

void SparseRecordWriter::put_through_table(char* record, const std::vector<NumberCell>& cells,
                                           std::size_t first) {
  const RecordLayout& layout = *layout_;
  const int from = cells[first].position;
  // The fields from there on are blank until the table stores them.
  std::memset(layout.field(record, from), ' ', layout.record_length() - layout.offset(from));
  auto cell = cells.begin() + static_cast<std::ptrdiff_t>(first);
  for (auto field = std::lower_bound(filled_.begin(), filled_.end(), from); field != filled_.end();
       ++field) {
    double value = 0.0;
    // Cells and filled fields both ascend, so one iterator walks both. With filled {2,5,7} and
    // cells [{5,x}], field 5 gets x and field 7 gets 0.
    if (cell != cells.end() && cell->position == *field) value = (cell++)->value;
    table_.put_number(*field, value);
  }
}

}  // namespace lexomat
