#include "cosine/column_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/numbers.h"

namespace lexomat {
namespace {

// The two largest ratios seen so far, with repetition. A new ratio replaces the smaller kept one
// when it is greater; on a tie between the kept ones the first is replaced.
class KeptRatios {
 public:
  void offer(double ratio) {
    if (!(ratio > std::min(first_, second_))) return;
    if (first_ <= second_) {
      first_ = ratio;
    } else {
      second_ = ratio;
    }
  }
  double product() const { return first_ * second_; }

 private:
  double first_ = 0.0;
  double second_ = 0.0;
};

}  // namespace

ColumnStatistics::ColumnStatistics(const Table& matrix)
    : word_count_(matrix.field_count()), layout_(matrix) {
  // Bytes that belong to no word (the deleted mark) hold -1.
  word_at_byte_.assign(matrix.record_length(), -1);
  for (int w = 0; w < word_count_; ++w) {
    std::size_t offset = matrix.field_offset(w);
    std::size_t width = static_cast<std::size_t>(matrix.field(w).width);
    std::fill_n(word_at_byte_.begin() + static_cast<std::ptrdiff_t>(offset), width, w);
  }
  auto n = static_cast<std::size_t>(word_count_);
  sums_.assign(n, 0.0);
  products_ = ZeroedDoubles(n * n);
  nonzero_.reserve(n);
}

double ColumnStatistics::product_sum(int i, int j) const {
  if (i > j) std::swap(i, j);
  return products_[static_cast<std::size_t>(i) * static_cast<std::size_t>(word_count_) +
                   static_cast<std::size_t>(j)];
}

const double* ColumnStatistics::row(int i) const {
  return products_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(word_count_);
}

void ColumnStatistics::complete() {
  // Mirrored a square tile at a time: a row of the upper half is read down a column of the lower
  // half, and a tile's source and target lines then stay in cache while it is copied, where a
  // whole column would fetch a fresh line for every value.
  constexpr std::size_t kTile = 32;
  const auto n = static_cast<std::size_t>(word_count_);
  double* products = products_.data();
  for (std::size_t i0 = 0; i0 < n; i0 += kTile) {
    const std::size_t i1 = std::min(n, i0 + kTile);
    for (std::size_t j0 = 0; j0 <= i0; j0 += kTile) {
      for (std::size_t i = i0; i < i1; ++i) {
        const std::size_t j1 = std::min(i, j0 + kTile);
        for (std::size_t j = j0; j < j1; ++j) products[i * n + j] = products[j * n + i];
      }
    }
  }
}

void ColumnStatistics::add_record(std::string_view record_image) {
  nonzero_.clear();
  // Most cells hold the zero image, so the record is compared with an all-zero record eight bytes
  // at a time, and only the cells under the bytes that differ are read.
  const std::string& zero_record = layout_.zero_record();
  const std::size_t length = std::min(record_image.size(), zero_record.size());
  int last_word = -1;
  constexpr std::size_t kChunk = sizeof(std::uint64_t);
  for (std::size_t chunk = 0; chunk < length; chunk += kChunk) {
    const std::size_t chunk_length = std::min(kChunk, length - chunk);
    if (chunk_length == kChunk) {
      std::uint64_t record_bytes;
      std::uint64_t zero_bytes;
      std::memcpy(&record_bytes, record_image.data() + chunk, kChunk);
      std::memcpy(&zero_bytes, zero_record.data() + chunk, kChunk);
      if (record_bytes == zero_bytes) continue;
    }
    for (std::size_t byte = chunk; byte < chunk + chunk_length; ++byte) {
      const int word = word_at_byte_[byte];
      if (word <= last_word || record_image[byte] == zero_record[byte]) continue;
      last_word = word;
      add_cell(word, record_image);
    }
  }
  // A record shorter than the table's (which the table never hands out) reads as blanks beyond
  // its end, and blank cells read 0.
  add_document(nonzero_);
}

void ColumnStatistics::add_document(const std::vector<Cell>& nonzero_cells) {
  ++document_count_;
  // Only the nonzero cells contribute; adding the zero products would not change any sum.
  // The nonzero cells come in word order, so every product lands in the upper triangle.
  for (std::size_t a = 0; a < nonzero_cells.size(); ++a) {
    const Cell& cell = nonzero_cells[a];
    sums_[static_cast<std::size_t>(cell.word)] += cell.value;
    double* upper_row = products_.data() +
                        static_cast<std::size_t>(cell.word) * static_cast<std::size_t>(word_count_);
    for (std::size_t b = a; b < nonzero_cells.size(); ++b) {
      upper_row[nonzero_cells[b].word] += cell.value * nonzero_cells[b].value;
    }
  }
}

void ColumnStatistics::add_cell(int word, std::string_view record_image) {
  double value = layout_.cell(record_image, word);
  if (value != 0.0) nonzero_.push_back({word, value});
}

double morvo_threshold(const ColumnStatistics& statistics) {
  KeptRatios kept;
  for (int w = 0; w < statistics.word_count(); ++w) {
    kept.offer(divide_or_zero(statistics.sum(w), std::sqrt(statistics.sum_of_squares(w))));
  }
  return divide_or_zero(kept.product(), statistics.document_count());
}

}  // namespace lexomat
