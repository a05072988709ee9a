#include "runtime/numbers/zeroed_doubles.h"

#include <sys/mman.h>

namespace lexomat {
namespace {

// Below this a heap block is as cheap: it is mostly pages the process already has.
constexpr std::size_t kSmallestMappedBytes = std::size_t{1} << 20;

}  // namespace

ZeroedDoubles::ZeroedDoubles(std::size_t count) : count_(count) {
  const std::size_t bytes = count * sizeof(double);
  if (bytes >= kSmallestMappedBytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages != MAP_FAILED) {
      values_ = std::unique_ptr<double[], Release>(static_cast<double*>(pages), Release{bytes});
      return;
    }
  }
  // Too small to map, or the mapping was refused: the heap, zero-filled.
  values_ = std::unique_ptr<double[], Release>(new double[count](), Release{});
}

void ZeroedDoubles::Release::operator()(double* values) const {
  if (bytes == 0) {
    delete[] values;
  } else {
    munmap(values, bytes);
  }
}

}  // namespace lexomat
