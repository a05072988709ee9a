#include "cosine/column_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/numbers.h"

namespace lexomat {
namespace {

// The first byte of a record image is its deleted mark.
constexpr std::size_t kDeletedMarkSize = 1;
// Whole numbers of up to this many digits are read without strtod.
constexpr std::size_t kLongestFastImage = 18;

// A cell that is not the zero image: the usual whole number is read digit by digit; anything
// else (decimals, odd bytes) goes through the runtime's general reader.
double cell_value(std::string_view image) {
  std::size_t p = image.find_first_not_of(' ');
  if (p == std::string_view::npos) return 0.0;
  if (image.size() - p > kLongestFastImage) return read_number_image(image);
  bool negative = image[p] == '-';
  if (negative) ++p;
  if (p == image.size()) return read_number_image(image);
  std::int64_t value = 0;
  for (; p < image.size(); ++p) {
    char c = image[p];
    if (c < '0' || c > '9') return read_number_image(image);
    value = value * 10 + (c - '0');
  }
  return negative ? -static_cast<double>(value) : static_cast<double>(value);
}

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

ColumnStatistics::ColumnStatistics(const std::vector<FieldSpec>& fields)
    : word_count_(static_cast<int>(fields.size())) {
  std::size_t offset = kDeletedMarkSize;
  zero_record_.assign(kDeletedMarkSize, ' ');
  word_at_byte_.assign(kDeletedMarkSize, -1);  // the deleted mark belongs to no word
  for (const FieldSpec& field : fields) {
    auto width = static_cast<std::size_t>(field.width);
    columns_.push_back({offset, width});
    zero_record_ += fixed_image(0.0, field.width, field.decimals).substr(0, width);
    word_at_byte_.resize(offset + width, static_cast<int>(columns_.size() - 1));
    offset += width;
  }
  auto n = static_cast<std::size_t>(word_count_);
  sums_.assign(n, 0.0);
  products_.assign(n * n, 0.0);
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
  auto n = static_cast<std::size_t>(word_count_);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < i; ++j) products_[i * n + j] = products_[j * n + i];
}

void ColumnStatistics::add_record(std::string_view record_image) {
  ++document_count_;
  nonzero_.clear();
  // Most cells hold the zero image, so the record is compared with an all-zero record eight bytes
  // at a time, and only the cells under the bytes that differ are read.
  const std::size_t length = std::min(record_image.size(), zero_record_.size());
  int last_word = -1;
  for (std::size_t chunk = 0; chunk < length; chunk += 8) {
    const std::size_t chunk_length = std::min<std::size_t>(8, length - chunk);
    if (chunk_length == 8) {
      std::uint64_t record_bytes;
      std::uint64_t zero_bytes;
      std::memcpy(&record_bytes, record_image.data() + chunk, 8);
      std::memcpy(&zero_bytes, zero_record_.data() + chunk, 8);
      if (record_bytes == zero_bytes) continue;
    }
    for (std::size_t byte = chunk; byte < chunk + chunk_length; ++byte) {
      const int word = word_at_byte_[byte];
      if (word <= last_word || record_image[byte] == zero_record_[byte]) continue;
      last_word = word;
      add_cell(word, record_image);
    }
  }
  // A record shorter than the table's (which the table never hands out) reads as blanks beyond
  // its end, and blank cells read 0.
  // Only the nonzero cells contribute; adding the zero products would not change any sum.
  // The nonzero cells come in word order, so every product lands in the upper triangle.
  for (std::size_t a = 0; a < nonzero_.size(); ++a) {
    const Cell& cell = nonzero_[a];
    double* upper_row = products_.data() +
                        static_cast<std::size_t>(cell.word) * static_cast<std::size_t>(word_count_);
    for (std::size_t b = a; b < nonzero_.size(); ++b) {
      upper_row[nonzero_[b].word] += cell.value * nonzero_[b].value;
    }
  }
}

void ColumnStatistics::add_cell(int word, std::string_view record_image) {
  const Column& column = columns_[static_cast<std::size_t>(word)];
  double value = cell_value(record_image.substr(column.offset, column.width));
  if (value == 0.0) return;
  sums_[static_cast<std::size_t>(word)] += value;
  nonzero_.push_back({word, value});
}

double morvo_threshold(const ColumnStatistics& statistics) {
  KeptRatios kept;
  for (int w = 0; w < statistics.word_count(); ++w) {
    kept.offer(divide_or_zero(statistics.sum(w), std::sqrt(statistics.sum_of_squares(w))));
  }
  return divide_or_zero(kept.product(), statistics.document_count());
}

double stored_number(double value, int width, int decimals) {
  if (!image_fits(value, width, decimals)) return 0.0;
  return round_half_away(value, decimals);
}

}  // namespace lexomat
