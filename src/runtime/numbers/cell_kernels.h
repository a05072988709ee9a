// The cells of the few numeric shapes that whole tables are made of, each written by a kernel of
// its own: the matrix counts (N 5 0), the co-occurrences (N 6 0) and the cosines (N 10 6). A
// kernel takes the values nearly every cell holds and writes exactly the image the general writer
// would; it refuses every other value (leaving the cell untouched) for the general writer to take.
//
// The tables whose cells these are declare their shapes beside their fields and assert that
// has_cell_kernel() holds for them, so a change of width there cannot drop a kernel unseen.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/numbers/digit_text.h"
#include "runtime/numbers/numeric_shape.h"
#include "runtime/numbers/rounding.h"

namespace lexomat {

inline constexpr NumericShape kWholeInFive = {5, 0};
inline constexpr NumericShape kWholeInSix = {6, 0};
inline constexpr NumericShape kSixDecimalsInTen = {10, 6};
// Every shape with a kernel of its own.
inline constexpr std::array kKernelShapes = {kWholeInFive, kWholeInSix, kSixDecimalsInTen};

constexpr bool has_cell_kernel(NumericShape shape) {
  for (const NumericShape& kernel : kKernelShapes) {
    if (kernel == shape) return true;
  }
  return false;
}

// The kernels assemble a cell's bytes in words, the first byte lowest.
static_assert(std::endian::native == std::endian::little);

// A whole number in [0, 10^5) in five places: a leading digit (blank below 10^4) and a group that
// takes the blanks of its own leading zeros when nothing comes before it.
inline bool write_whole_in_five(char* cell, double x) {
  constexpr double kLimit = 1e5;
  if (!(x >= 0.0 && x < kLimit)) return false;  // NaN included
  // Signed conversions: the unsigned ones cost a range test each way.
  const auto value = static_cast<std::int32_t>(x);
  if (static_cast<double>(value) != x) return false;
  const auto high = static_cast<std::uint32_t>(value) / kGroupCount;
  const auto low = static_cast<std::uint32_t>(value) - high * kGroupCount;
  const std::uint32_t group = kDigitGroups.groups[high == 0 ? kBlankGroups : kZeroGroups][low];
  cell[0] = high == 0 ? ' ' : static_cast<char>('0' + high);
  std::memcpy(cell + 1, &group, sizeof group);
  return true;
}

// A whole number in [0, 10^6) in six places: a leading pair and a group. The pair of a number
// below 10^4 is blank, and its group takes the blanks of its own leading zeros.
inline bool write_whole_in_six(char* cell, double x) {
  constexpr double kLimit = 1e6;
  if (!(x >= 0.0 && x < kLimit)) return false;  // NaN included
  const auto value = static_cast<std::int32_t>(x);
  if (static_cast<double>(value) != x) return false;
  const auto high = static_cast<std::uint32_t>(value) / kGroupCount;
  const auto low = static_cast<std::uint32_t>(value) - high * kGroupCount;
  const std::uint16_t pair = kDigitGroups.blank_pairs[high];
  const std::uint32_t group = kDigitGroups.groups[high == 0 ? kBlankGroups : kZeroGroups][low];
  std::memcpy(cell, &pair, sizeof pair);
  std::memcpy(cell + sizeof pair, &group, sizeof group);
  return true;
}

// A value whose rounded millionths lie in [0, 10^7) in ten places with six decimals: "  d." then
// the decimals as a pair and a group. The millionths are rounded exactly as rounded_units rounds
// them. Refuses a negative value, one of 10 or more, and NaN.
inline bool write_six_decimals_in_ten(char* cell, double x) {
  constexpr std::uint32_t kUnitsLimit = 10000000;  // 10^7: one digit before the point
  constexpr std::uint32_t kUnit = 1000000;
  const double product = x * 1e6;
  if (!(product >= 0.0 && product < static_cast<double>(kUnitsLimit))) return false;
  const auto cut = static_cast<std::int32_t>(product);
  const auto units =
      static_cast<std::uint32_t>(cut) +
      static_cast<std::uint32_t>(product - static_cast<double>(cut) > kHalfThreshold);
  if (units >= kUnitsLimit) return false;
  const std::uint32_t whole = units / kUnit;
  const std::uint32_t fraction = units - whole * kUnit;
  const std::uint32_t high = fraction / kGroupCount;
  const std::uint32_t low = fraction - high * kGroupCount;
  // "  d.", the pair, then the first half of the group; the group is stored whole after it.
  const std::uint64_t head = std::uint64_t{0x2E002020} | std::uint64_t{'0' + whole} << 16 |
                             std::uint64_t{kDigitGroups.pairs[high]} << 32;
  const std::uint32_t group = kDigitGroups.groups[kZeroGroups][low];
  std::memcpy(cell, &head, 6);
  std::memcpy(cell + 6, &group, sizeof group);
  return true;
}

// The kernel of a shape, for writers that know the shape when they are compiled. The writers of
// rows instantiate it for every shape of kKernelShapes, so a shape listed without a kernel here
// does not compile.
template <NumericShape kShape>
inline bool write_kernel_cell(char* cell, double x) {
  if constexpr (kShape == kWholeInFive) {
    return write_whole_in_five(cell, x);
  } else if constexpr (kShape == kWholeInSix) {
    return write_whole_in_six(cell, x);
  } else if constexpr (kShape == kSixDecimalsInTen) {
    return write_six_decimals_in_ten(cell, x);
  } else {
    // Every shape of kKernelShapes has its branch above, and no other shape is handed here.
    static_assert(kShape != kShape, "a shape without a kernel");
    return false;
  }
}

}  // namespace lexomat
