// A large array of doubles that starts at 0.0, taken from the kernel as zeroed pages that are all
// mapped at once. Filling fresh pages one page fault at a time (what a vector's zero fill does)
// costs several times more on these machines than having the kernel map them in one call, and
// the zero fill itself is then work the kernel has already done.
#pragma once

#include <cstddef>
#include <memory>

namespace lexomat {

class ZeroedDoubles {
 public:
  ZeroedDoubles() = default;
  explicit ZeroedDoubles(std::size_t count);

  double* data() { return values_.get(); }
  const double* data() const { return values_.get(); }
  double& operator[](std::size_t i) { return values_[i]; }
  double operator[](std::size_t i) const { return values_[i]; }
  std::size_t size() const { return count_; }

 private:
  struct Release {
    std::size_t bytes;  // 0: the array came from the heap
    void operator()(double* values) const;
  };

  std::unique_ptr<double[], Release> values_;
  std::size_t count_ = 0;
};

}  // namespace lexomat
