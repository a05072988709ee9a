#include "cosine/cooccurrence.h"

#include <cmath>

#include "runtime/console.h"
#include "runtime/numbers.h"

namespace lexomat {

void fill_cooccurrences(Table& coocc, const ColumnStatistics& statistics) {
  int n = statistics.word_count();
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    coocc.go_to(static_cast<std::uint32_t>(i) + 1);
    for (int j = 0; j < n; ++j) {
      if (j != i) coocc.put_number(j, statistics.product_sum(i, j));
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
  double vmean = 0.0;
  double vmean2 = 0.0;
  double vmeancount = 0.0;
  for (int i = 0; i < n; ++i) {
    check_interrupt();
    cosine_table.go_to(static_cast<std::uint32_t>(i) + 1);
    double vm1 = stored_squares[static_cast<std::size_t>(i)];
    for (int j = 0; j < n; ++j) {
      // The diagonal of the co-occurrence table is never written: it reads 0.
      double h2a = 0.0;
      if (i != j) {
        const FieldSpec& field = coocc_fields[static_cast<std::size_t>(j)];
        h2a = stored_number(statistics.product_sum(i, j), field.width, field.decimals);
      }
      double vm2 = stored_squares[static_cast<std::size_t>(j)];
      double h3 = cell_cosine(h2a, vm1, vm2);
      vmean += h3;
      if (h3 > 0.0) {
        vmean2 += h3;
        vmeancount += 1.0;
      }
      if (i == j) h3 = 0.0;
      cosine_table.put_number(j, h3);
    }
  }
  CosineMeans means;
  means.vmean = divide_or_zero(vmean, static_cast<double>(n) * (n - 1));
  means.vmean2 = divide_or_zero(vmean2, vmeancount);
  means.vmeancount = vmeancount;
  return means;
}

}  // namespace lexomat
