#include "cosine/cooccurrence.h"

#include <cmath>
#include <string>

#include "runtime/console.h"
#include "runtime/numbers.h"

namespace lexomat {

namespace {

// Where each field's image starts in a record (after the deleted mark).
std::vector<std::size_t> field_offsets(const Table& table) {
  std::vector<std::size_t> offsets;
  std::size_t offset = 1;
  for (int k = 0; k < table.field_count(); ++k) {
    offsets.push_back(offset);
    offset += static_cast<std::size_t>(table.field(k).width);
  }
  return offsets;
}

// A blank record image with `values` stored in every field but `skipped` (-1: none); false when
// a value does not fit its field, so that the row is written cell by cell and the error box comes
// at that cell.
bool row_image(const Table& table, const std::vector<std::size_t>& offsets, const double* values,
               int skipped, std::string& image) {
  image.assign(table.record_length(), ' ');
  for (int k = 0; k < table.field_count(); ++k) {
    if (k == skipped) continue;
    const FieldSpec& field = table.field(k);
    if (!write_fixed_image(image.data() + offsets[static_cast<std::size_t>(k)],
                           values[k], field.width, field.decimals))
      return false;
  }
  return true;
}

}  // namespace

void fill_cooccurrences(Table& coocc, const ColumnStatistics& statistics) {
  int n = statistics.word_count();
  const std::vector<std::size_t> offsets = field_offsets(coocc);
  std::string image;
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    coocc.go_to(static_cast<std::uint32_t>(i) + 1);
    const double* products = statistics.row(i);
    if (row_image(coocc, offsets, products, i, image)) {
      coocc.put_record_image(image);
      continue;
    }
    for (int j = 0; j < n; ++j) {
      if (j != i) coocc.put_number(j, products[j]);
    }
  }
}

double cell_cosine(double cooccurrence, double squares_i, double squares_j) {
  if (!(squares_i > 0.0 && squares_j > 0.0)) return 0.0;
  return cooccurrence / std::sqrt(squares_i * squares_j);
}

CosineMeans fill_cosines(Table& cosine_table, const std::vector<FieldSpec>& coocc_fields,
                         const ColumnStatistics& statistics,
                         const std::vector<double>& stored_squares) {
  int n = statistics.word_count();
  const std::vector<std::size_t> offsets = field_offsets(cosine_table);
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
      if (i != j) {
        const FieldSpec& field = coocc_fields[static_cast<std::size_t>(j)];
        h2a = stored_number(products[j], field.width, field.decimals);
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
    if (row_image(cosine_table, offsets, cosines.data(), -1, image)) {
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
