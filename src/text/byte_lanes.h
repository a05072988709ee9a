// Sixteen bytes of a text side by side, for the scans that look at many bytes at once. A
// comparison gives each lane 0xFF where it holds and 0 where not; g++ and clang both build these
// vectors and their operators.
#pragma once

#include <cstddef>
#include <cstring>

namespace lexomat {

using Lanes = char __attribute__((vector_size(16)));
inline constexpr std::size_t kLanes = sizeof(Lanes);

inline Lanes load_lanes(const char* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, kLanes);
  return lanes;
}

inline void store_lanes(char* to, Lanes lanes) { std::memcpy(to, &lanes, kLanes); }

}  // namespace lexomat
