// The numeric cell kernels alone: ns a cell for rows of matrix counts (N 5 0), of co-occurrences
// (N 6 0) and of cosines (N 10 6) drawn like those of the medium corpus (counts mostly below 100,
// an eighth of them 0, a tail into the tens of thousands; cosines mostly below 0.1).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEXOMAT_BENCH=ON
//   ninja -C build-release cells_bench && build-release/cells_bench [repetitions]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/tables/fixed_image_writer.h"

namespace {

constexpr std::size_t kCells = 1024;
constexpr std::size_t kRows = 1024;

std::vector<double> count_rows(std::mt19937_64& random) {
  std::geometric_distribution<int> small(0.12);
  std::uniform_int_distribution<int> tail(100, 30000);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  std::vector<double> values(kCells * kRows);
  for (double& v : values) {
    double p = draw(random);
    v = p < 0.12 ? 0.0 : p < 0.99 ? small(random) : tail(random);
  }
  return values;
}

std::vector<double> cosine_rows(std::mt19937_64& random) {
  std::exponential_distribution<double> small(30.0);
  std::vector<double> values(kCells * kRows);
  for (double& v : values) v = std::min(1.0, small(random));
  for (std::size_t r = 0; r < kRows; ++r) values[r * kCells + r] = 1.0;
  return values;
}

double ns_a_cell(const lexomat::FixedImageWriter& writer, int width,
                 const std::vector<double>& values, int repetitions, bool tell_whole) {
  std::string row(kCells * static_cast<std::size_t>(width) + 16, ' ');
  std::size_t written = 0;
  auto start = std::chrono::steady_clock::now();
  for (int rep = 0; rep < repetitions; ++rep) {
    for (std::size_t r = 0; r < kRows; ++r) {
      bool whole = false;
      const double* cells = values.data() + r * kCells;
      written += tell_whole ? writer.write_cells(row.data(), cells, kCells, whole)
                            : writer.write_cells(row.data(), cells, kCells);
      written += whole;
    }
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  if (written == 0) std::puts(row.c_str());
  return std::chrono::duration<double, std::nano>(elapsed).count() /
         (static_cast<double>(repetitions) * kCells * kRows);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
  std::mt19937_64 random(2026);
  const std::vector<double> counts = count_rows(random);
  const std::vector<double> cosines = cosine_rows(random);
  const lexomat::FixedImageWriter matrix_writer(5, 0);
  const lexomat::FixedImageWriter cooccurrence_writer(6, 0);
  const lexomat::FixedImageWriter cosine_writer(10, 6);
  std::printf("N 5 0 (matrix counts):         %.2f ns a cell\n",
              ns_a_cell(matrix_writer, 5, counts, repetitions, false));
  std::printf("N 6 0 (co-occurrences, whole): %.2f ns a cell\n",
              ns_a_cell(cooccurrence_writer, 6, counts, repetitions, true));
  std::printf("N 10 6 (cosines):              %.2f ns a cell\n",
              ns_a_cell(cosine_writer, 10, cosines, repetitions, false));
}
