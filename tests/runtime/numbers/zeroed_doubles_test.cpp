#include "runtime/numbers/zeroed_doubles.h"

#include <gtest/gtest.h>

#include <utility>

namespace lexomat {
namespace {

TEST(ZeroedDoubles, StartsAtZeroAndHoldsWritesWhetherMappedOrFromTheHeap) {
  // A few doubles come from the heap, a matrix of sums from mapped pages.
  for (std::size_t count : {std::size_t{3}, std::size_t{1024} * 1024}) {
    ZeroedDoubles values(count);
    ASSERT_EQ(count, values.size());
    for (std::size_t i = 0; i < count; i += 509) ASSERT_EQ(0.0, values[i]) << i;
    ASSERT_EQ(0.0, values[count - 1]);
    values[count - 1] = 2.5;
    ZeroedDoubles moved = std::move(values);
    EXPECT_EQ(2.5, moved.data()[count - 1]);
  }
}

}  // namespace
}  // namespace lexomat
