// Decimal digits as the numeric images are made of them: written backwards from the end of a
// field, and looked up four at a time in a table built once.
#pragma once

#include <array>
#include <cstdint>

namespace lexomat {

// Writes the digits of `units` with a decimal point `decimals` places from the right, and a
// minus sign when `negative`, backwards so that the text ends just before `end`; returns its
// start. At most 20 digits, the point and the sign are written.
char* format_units_backward(char* end, std::uint64_t units, bool negative, int decimals);

// The four-digit groups of the common cells: each group's four bytes in one word, the first digit
// lowest. A cell is assembled from a few of these loads in place of digit arithmetic.
inline constexpr std::uint32_t kGroupCount = 10000;
inline constexpr std::uint32_t kPairCount = 100;
struct DigitGroups {
  // "0000" to "9999"; then the same with the leading zeros blank, all but the last ("   0",
  // "  42", "9999"): a group with nothing before it in its cell.
  std::array<std::array<std::uint32_t, kGroupCount>, 2> groups;
  std::array<std::uint16_t, kPairCount> pairs;        // "00" to "99"
  std::array<std::uint16_t, kPairCount> blank_pairs;  // "  ", " 1" to "99": the pair leads
};
inline constexpr std::size_t kZeroGroups = 0;
inline constexpr std::size_t kBlankGroups = 1;

constexpr DigitGroups make_digit_groups() {
  DigitGroups table{};
  for (std::uint32_t value = 0; value < kGroupCount; ++value) {
    std::uint32_t zeros = 0;
    std::uint32_t blanks = 0;
    std::uint32_t rest = value;
    bool leading = true;
    for (std::uint32_t place = 1000, shift = 0; place > 0; place /= 10, shift += 8) {
      const std::uint32_t digit = rest / place;
      rest %= place;
      leading = leading && digit == 0 && place > 1;
      zeros |= ('0' + digit) << shift;
      blanks |= (leading ? std::uint32_t{' '} : '0' + digit) << shift;
    }
    table.groups[kZeroGroups][value] = zeros;
    table.groups[kBlankGroups][value] = blanks;
  }
  for (std::uint32_t value = 0; value < kPairCount; ++value) {
    const auto tens = static_cast<std::uint16_t>('0' + value / 10);
    const auto ones = static_cast<std::uint16_t>('0' + value % 10);
    table.pairs[value] = static_cast<std::uint16_t>(tens | ones << 8);
    table.blank_pairs[value] =
        static_cast<std::uint16_t>((value < 10 ? ' ' : tens) | (value == 0 ? ' ' : ones) << 8);
  }
  return table;
}
inline constexpr DigitGroups kDigitGroups = make_digit_groups();

}  // namespace lexomat
