#include "cosine/morvo_threshold.h"

#include <algorithm>
#include <cmath>

#include "runtime/numbers/numbers.h"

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

double morvo_threshold(const ColumnSums& sums) {
  KeptRatios kept;
  for (int w = 0; w < sums.column_count(); ++w) {
    kept.offer(divide_or_zero(sums.sum(w), std::sqrt(sums.sum_of_squares(w))));
  }
  return divide_or_zero(kept.product(), sums.record_count());
}

}  // namespace lexomat
