// Eight bytes of a text as one integer, the first byte lowest, for the scans that go through a
// text eight bytes at a time. The loads are memcpy, which the compiler makes one unaligned move.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/ascii.h"

namespace lexomat::eight_bytes {

inline constexpr std::size_t kSize = 8;

// The byte `c` in each of the eight.
constexpr std::uint64_t repeated(char c) {
  return std::uint64_t{0x0101010101010101} * static_cast<unsigned char>(c);
}

inline constexpr std::uint64_t kBlanks = repeated(ascii::kBlank);

inline std::uint64_t load(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, kSize);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// The bytes from `at` up to `end`, at most eight; those past `end` are 0.
inline std::uint64_t load_up_to(const char* at, const char* end) {
  char bytes[kSize] = {};
  if (end > at) std::memcpy(bytes, at, std::min(kSize, static_cast<std::size_t>(end - at)));
  return load(bytes);
}

// Where the first byte that is not 0 stands; kSize when all are 0.
constexpr std::size_t first_nonzero_byte(std::uint64_t bytes) {
  return static_cast<std::size_t>(std::countr_zero(bytes)) / 8;
}

}  // namespace lexomat::eight_bytes
