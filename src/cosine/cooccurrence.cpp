#include "cosine/cooccurrence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/console.h"
#include "runtime/numbers.h"

namespace lexomat {

namespace {

// Writes a table's records in one piece: where each field's image starts in a record, and how
// its numbers are written.
class RowWriter {
 public:
  explicit RowWriter(const Table& table) : record_length_(table.record_length()) {
    for (int k = 0; k < table.field_count(); ++k) {
      const FieldSpec& field = table.field(k);
      cells_.push_back({table.field_offset(k), FixedImageWriter(field.width, field.decimals)});
    }
  }

  // A blank record image with `values` stored in every field but `skipped` (-1: none); false
  // when a value does not fit its field, so that the row is written cell by cell and the error
  // box comes at that cell.
  bool build(const double* values, int skipped, std::string& image) const {
    image.assign(record_length_, ' ');
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      if (static_cast<int>(k) == skipped) continue;
      if (!cells_[k].writer.write(image.data() + cells_[k].offset, values[k])) return false;
    }
    return true;
  }

 private:
  struct Cell {
    std::size_t offset;
    FixedImageWriter writer;
  };
  std::size_t record_length_;
  std::vector<Cell> cells_;
};

bool is_blank(const BlankCells& blank_cells, std::size_t cell) {
  return !blank_cells.empty() && std::binary_search(blank_cells.begin(), blank_cells.end(), cell);
}

}  // namespace

BlankCells fill_cooccurrences(Table& coocc, const ColumnStatistics& statistics) {
  int n = statistics.word_count();
  const RowWriter row_writer(coocc);
  std::string image;
  BlankCells blank_cells;
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    coocc.go_to(static_cast<std::uint32_t>(i) + 1);
    const double* products = statistics.row(i);
    if (row_writer.build(products, i, image)) {
      coocc.put_record_image(image);
      continue;
    }
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const FieldSpec& field = coocc.field(j);
      if (!image_fits(products[j], field.width, field.decimals))
        blank_cells.push_back(static_cast<std::size_t>(i) * static_cast<std::size_t>(n) +
                              static_cast<std::size_t>(j));
      coocc.put_number(j, products[j]);
    }
  }
  return blank_cells;
}

double cell_cosine(double cooccurrence, double squares_i, double squares_j) {
  if (!(squares_i > 0.0 && squares_j > 0.0)) return 0.0;
  return cooccurrence / std::sqrt(squares_i * squares_j);
}

CosineMeans fill_cosines(Table& cosine_table, const std::vector<FieldSpec>& coocc_fields,
                         const ColumnStatistics& statistics, const BlankCells& blank_cells,
                         const std::vector<double>& stored_squares) {
  int n = statistics.word_count();
  const RowWriter row_writer(cosine_table);
  std::vector<double> cosines(static_cast<std::size_t>(n));
  std::string image;
  double vmean = 0.0;
  double vmean2 = 0.0;
  double vmeancount = 0.0;
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    cosine_table.go_to(static_cast<std::uint32_t>(i) + 1);
    const double* products = statistics.row(i);
    double vm1 = stored_squares[static_cast<std::size_t>(i)];
    for (int j = 0; j < n; ++j) {
      // The diagonal of the co-occurrence table is never written: it reads 0.
      double h2a = 0.0;
      if (i != j && !is_blank(blank_cells, static_cast<std::size_t>(i) * n + j)) {
        h2a = round_half_away(products[j], coocc_fields[static_cast<std::size_t>(j)].decimals);
      }
      double vm2 = stored_squares[static_cast<std::size_t>(j)];
      double h3 = cell_cosine(h2a, vm1, vm2);
      vmean += h3;
      if (h3 > 0.0) {
        vmean2 += h3;
        vmeancount += 1.0;
      }
      if (i == j) h3 = 0.0;
      cosines[static_cast<std::size_t>(j)] = h3;
    }
    if (row_writer.build(cosines.data(), -1, image)) {
      cosine_table.put_record_image(image);
      continue;
    }
    for (int j = 0; j < n; ++j) cosine_table.put_number(j, cosines[static_cast<std::size_t>(j)]);
  }
  CosineMeans means;
  means.vmean = divide_or_zero(vmean, static_cast<double>(n) * (n - 1));
  means.vmean2 = divide_or_zero(vmean2, vmeancount);
  means.vmeancount = vmeancount;
  return means;
}

}  // namespace lexomat
