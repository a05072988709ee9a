#include "runtime/tables/fixed_image_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/eight_bytes.h"
#include "runtime/numbers/cell_kernels.h"
#include "runtime/numbers/digit_text.h"
#include "runtime/numbers/numbers.h"
#include "runtime/numbers/rounding.h"

namespace lexomat {
namespace {

// Below this the rounded product is an exact integer and the image can be written from it
// directly; above it the general image takes over.
constexpr double kExactIntegerLimit = 4503599627370496.0;  // 2^52

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kZeroBytes = eight_bytes::repeated('0');
constexpr std::uint64_t kBlankBytes = eight_bytes::kBlanks;
constexpr std::uint64_t kBlankOffsets = eight_bytes::repeated('0' - ' ');
constexpr std::uint64_t kMinusOverBlank = '-' - ' ';
constexpr std::uint64_t kLastDigit = std::uint64_t{1} << 56;
// Units at or above this are refused by the limits of every shape the word kernels take.
constexpr std::uint64_t kExactIntegerUnits = std::uint64_t{1} << 52;
// The word kernels' limits: eight digits before the point, eight after it, 16 bytes a cell.
constexpr int kWordDigits = 8;
constexpr int kLongestWordCell = 16;

constexpr std::uint64_t integer_power_of_ten(int exponent) {
  std::uint64_t power = 1;
  for (int k = 0; k < exponent; ++k) power *= 10;
  return power;
}

// The eight decimal digits of value < 10^8 as bytes 0-9, the most significant first: the halves
// of four digits, then their pairs, then the digits, each step on all lanes of the word at once
// (a multiply and shift in place of each division).
std::uint64_t eight_digits(std::uint32_t value) {
  std::uint64_t halves = std::uint64_t{value / 10000} | std::uint64_t{value % 10000} << 32;
  std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
  std::uint64_t pairs = ((halves - hundreds * 100) << 16) | hundreds;
  std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return tens | (pairs - tens * 10) << 8;
}

// The shape whose cells have `kRoom` places before the point and `kDecimals` after it.
constexpr NumericShape shape_of(int decimals, int room) {
  return {room + (decimals > 0 ? decimals + 1 : 0), decimals};
}

}  // namespace

template <int kDecimals, int kRoom>
FixedImageWriter::Cell FixedImageWriter::cell_text(const FixedImageWriter& writer, double x,
                                                   Text& text) {
  constexpr std::uint64_t kUnit = integer_power_of_ten(kDecimals);
  const int room = kRoom > 0 ? kRoom : writer.room_;
  // The rounding of rounded_units, with the cut made by the conversion to an integer (signed: the
  // magnitude is below 2^52, and the unsigned conversion costs a range test).
  double product = x * kPowersOfTen[kDecimals];
  double magnitude = std::fabs(product);
  if (!(magnitude < kExactIntegerLimit)) return Cell::kGeneral;  // NaN included
  auto cut = static_cast<std::int64_t>(magnitude);
  // Added, not branched on: the cut-off parts of a row fall either side of the half at random.
  auto units = static_cast<std::uint64_t>(cut) +
               static_cast<std::uint64_t>(magnitude - static_cast<double>(cut) > kHalfThreshold);
  bool negative = product < 0 && units != 0;
  std::uint64_t positive_limit = writer.positive_units_limit_;
  std::uint64_t negative_limit = writer.negative_units_limit_;
  if constexpr (kRoom > 0) {
    positive_limit = integer_power_of_ten(kRoom + kDecimals);
    negative_limit = kRoom > 1 ? integer_power_of_ten(kRoom - 1 + kDecimals) : 0;
  }
  if (kRoom == 0 || positive_limit > kExactIntegerUnits) {
    if (units >= kExactIntegerUnits) return Cell::kGeneral;
  }
  if (units >= (negative ? negative_limit : positive_limit)) return Cell::kRefused;
  std::uint64_t whole = units / kUnit;
  std::uint64_t whole_text;
  if (kDecimals > 0 && whole < 10) {
    // A whole part of one digit, as every cosine has: blanks, the digit in the last place and a
    // minus sign in the place before it (a field of one place refuses every negative value).
    std::uint64_t last_place = std::uint64_t{1} << (8 * (room - 1));
    whole_text = (kBlankBytes >> (8 * (kWordDigits - room))) + (whole + ('0' - ' ')) * last_place;
    if (negative) whole_text += (kMinusOverBlank * last_place) >> 8;
  } else {
    // The leading zeros of the whole part become blanks, all but its last digit; a minus sign
    // takes the blank before the first digit (the limits leave one).
    std::uint64_t digits = eight_digits(static_cast<std::uint32_t>(whole));
    int first = std::countr_zero(digits | kLastDigit) / 8;
    std::uint64_t leading = (std::uint64_t{1} << (8 * first)) - 1;
    whole_text = digits + kZeroBytes - (leading & kBlankOffsets);
    if (negative) whole_text += kMinusOverBlank << (8 * (first - 1));
    whole_text >>= 8 * (kWordDigits - room);
  }
  if constexpr (kDecimals == 0) {
    text.low = whole_text;
    text.whole = magnitude == static_cast<double>(cut);
  } else {
    auto fraction_units = static_cast<std::uint32_t>(units - whole * kUnit);
    std::uint64_t fraction =
        (eight_digits(fraction_units) + kZeroBytes) >> (8 * (kWordDigits - kDecimals));
    Wide cell = Wide{whole_text} | Wide{'.'} << (8 * room) | Wide{fraction} << (8 * (room + 1));
    text.low = static_cast<std::uint64_t>(cell);
    text.high = static_cast<std::uint64_t>(cell >> 64);
  }
  return Cell::kFits;
}

template <int kDecimals, int kRoom>
std::size_t FixedImageWriter::cells_with(const FixedImageWriter& writer, char* dst,
                                         const double* values, std::size_t count, bool* whole) {
  const auto width = static_cast<std::size_t>(writer.width_);
  // Values of 2^52 and more, written by the general image, are whole numbers all.
  bool fractional = false;
  // A cell is stored as whole words when the next cell is to be written too: the bytes past its
  // end land in that next cell, which is written over them (or, refused, blanked by the caller).
  const std::size_t wide_cells = writer.wide_stores_ && count > 0 ? count - 1 : 0;
  for (std::size_t k = 0; k < count; ++k) {
    char* cell = dst + k * width;
    if constexpr (kRoom > 0 && has_cell_kernel(shape_of(kDecimals, kRoom))) {
      if (write_kernel_cell<shape_of(kDecimals, kRoom)>(cell, values[k])) continue;
    }
    Text text;
    Cell result = cell_text<kDecimals, kRoom>(writer, values[k], text);
    if (result == Cell::kFits) {
      if constexpr (kDecimals == 0) fractional |= !text.whole;
      if (k < wide_cells) {
        std::memcpy(cell, &text.low, 8);
        if constexpr (kDecimals > 0) std::memcpy(cell + 8, &text.high, 8);
      } else {
        writer.store_exact(cell, text);
      }
    } else if (result == Cell::kRefused || !writer.write_general(cell, values[k])) {
      if (whole != nullptr) *whole = !fractional;
      return k;
    }
  }
  if (whole != nullptr) *whole = !fractional;
  return count;
}

FixedImageWriter::FixedImageWriter(int width, int decimals) : width_(width), decimals_(decimals) {
  if (decimals < 0 || decimals > kMaxExactDecimals) return;  // only the general image takes these
  fast_ = true;
  const int room = NumericShape{width, decimals}.room();
  auto units_limit = [&](int digits) {
    // Beyond 10^30 units the fast path never writes (it stops at kExactIntegerLimit).
    constexpr int kMaxLimitDigits = 30;
    return digits < 1 ? 0.0 : power_of_ten(std::min(digits + decimals, kMaxLimitDigits));
  };
  positive_limit_ = units_limit(room);
  negative_limit_ = units_limit(room - 1);  // a minus sign takes a place
  if (room < 1 || room > kWordDigits || decimals > kWordDigits || width > kLongestWordCell) {
    return;
  }
  room_ = room;
  positive_units_limit_ = integer_power_of_ten(room + decimals);
  negative_units_limit_ = room > 1 ? integer_power_of_ten(room - 1 + decimals) : 0;
  wide_stores_ = (decimals == 0 ? 8 : 16) <= 2 * width;
  choose_word_kernels();
}

void FixedImageWriter::choose_word_kernels() {
  struct Kernels {
    NumericShape shape;
    CellText text;
    CellRun run;
  };
  // Any room, by the decimals.
  static constexpr auto kByDecimals =
      []<std::size_t... kDecimals>(std::index_sequence<kDecimals...>) {
    return std::array<Kernels, sizeof...(kDecimals)>{
        Kernels{{}, &cell_text<kDecimals, 0>, &cells_with<kDecimals, 0>}...};
  }
  (std::make_index_sequence<kWordDigits + 1>());
  // The room fixed, and the shape's own kernel first, for every shape that has one.
  static constexpr auto kByShape = []<std::size_t... kShape>(std::index_sequence<kShape...>) {
    return std::array<Kernels, sizeof...(kShape)>{
        Kernels{kKernelShapes[kShape],
                &cell_text<kKernelShapes[kShape].decimals, kKernelShapes[kShape].room()>,
                &cells_with<kKernelShapes[kShape].decimals, kKernelShapes[kShape].room()>}...};
  }
  (std::make_index_sequence<kKernelShapes.size()>());
  const Kernels* chosen = &kByDecimals[static_cast<std::size_t>(decimals_)];
  for (const Kernels& kernels : kByShape) {
    if (kernels.shape == NumericShape{width_, decimals_}) chosen = &kernels;
  }
  cell_text_ = chosen->text;
  cells_with_ = chosen->run;
}

void FixedImageWriter::store_exact(char* dst, const Text& text) const {
  const auto width = static_cast<std::size_t>(width_);
  std::memcpy(dst, &text.low, std::min<std::size_t>(width, 8));
  if (width > 8) std::memcpy(dst + 8, &text.high, width - 8);
}

bool FixedImageWriter::write(char* dst, double x) const {
  if (cell_text_ != nullptr) {
    Text text;
    switch (cell_text_(*this, x, text)) {
      case Cell::kFits:
        store_exact(dst, text);
        return true;
      case Cell::kRefused:
        return false;
      case Cell::kGeneral:
        return write_general(dst, x);
    }
  }
  // "nan" or "inf" would fit a wide field, but no reader can take it for a number.
  if (!std::isfinite(x)) return false;
  if (fast_) {
    double units = rounded_units(x, decimals_);
    double magnitude = std::fabs(units);
    if (magnitude < kExactIntegerLimit) {
      if (magnitude >= (units < 0 ? negative_limit_ : positive_limit_)) return false;
      // Right-aligned: the digits are written from the end of the field towards its start.
      char* end = dst + width_;
      char* start =
          format_units_backward(end, static_cast<std::uint64_t>(magnitude), units < 0, decimals_);
      for (char* p = dst; p < start; ++p) *p = ' ';
      return true;
    }
  }
  return write_general(dst, x);
}

bool FixedImageWriter::write_general(char* dst, double x) const {
  if (!std::isfinite(x)) return false;
  std::string text = fixed_image(x, width_, decimals_);
  if (static_cast<int>(text.size()) > width_) return false;
  std::memcpy(dst, text.data(), text.size());
  return true;
}

std::size_t FixedImageWriter::write_cells(char* dst, const double* values,
                                          std::size_t count) const {
  if (cells_with_ != nullptr) return cells_with_(*this, dst, values, count, nullptr);
  for (std::size_t k = 0; k < count; ++k) {
    if (!write(dst + k * static_cast<std::size_t>(width_), values[k])) return k;
  }
  return count;
}

std::size_t FixedImageWriter::write_cells(char* dst, const double* values, std::size_t count,
                                          bool& whole) const {
  if (decimals_ == 0 && cells_with_ != nullptr) {
    return cells_with_(*this, dst, values, count, &whole);
  }
  const std::size_t written = write_cells(dst, values, count);
  whole = std::all_of(values, values + written, [](double x) { return x == std::trunc(x); });
  return written;
}

bool write_fixed_image(char* dst, double x, int width, int decimals) {
  return FixedImageWriter(width, decimals).write(dst, x);
}

}  // namespace lexomat
