#include "runtime/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lexomat {
namespace {

constexpr double kHalfThreshold = 0.4999999999999999;
// Below this the rounded product is an exact integer and the image can be written from it
// directly; above it the general path takes over.
constexpr double kExactIntegerLimit = 4503599627370496.0;  // 2^52
// The most decimals whose power of ten is an exact double held in the table below; fields with
// more are written by the general path.
constexpr int kMaxFastDecimals = 18;
// What "%.*f" does with a negative precision: it takes the default of six decimals.
constexpr int kDefaultDecimals = 6;
// Only this many characters of an image are read as its number.
constexpr std::size_t kLongestNumberText = 63;
// Whole numbers of up to this many digits are read digit by digit: they cannot overflow an
// int64, and converting one to double rounds exactly as reading its text would.
constexpr std::size_t kLongestDigitRun = 18;

constexpr std::array<double, kMaxFastDecimals + 1> kPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

double power_of_ten(int decimals) {
  if (decimals >= 0 && decimals < static_cast<int>(kPowers.size())) return kPowers[decimals];
  return std::pow(10.0, decimals);
}

// The rounded product: a whole number of units of 10^-decimals.
double rounded_units(double x, int decimals) {
  double product = x * power_of_ten(decimals);
  double magnitude = std::fabs(product);
  double whole = std::floor(magnitude);
  if (magnitude - whole > kHalfThreshold) whole += 1.0;
  if (whole == 0.0) return 0.0;
  return product < 0 ? -whole : whole;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` in decimal backwards so that it ends just before `end`; returns the start.
char* digits_backward(char* end, std::uint64_t value) {
  char* p = end;
  while (value >= 100) {
    std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (value >= 10) {
    std::size_t pair = static_cast<std::size_t>(value) * 2;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return p;
}

// Writes the digits of `units` with a decimal point `decimals` places from the right, and a
// minus sign when negative, backwards so that the text ends just before `end`; returns its start.
// The decimals are the low digits of `units`, taken two at a time (a division by a constant).
char* format_units_backward(char* end, std::uint64_t units, bool negative, int decimals) {
  char* p = end;
  int remaining = decimals;
  for (; remaining >= 2; remaining -= 2) {
    std::size_t pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (remaining == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  p = digits_backward(p, units);
  if (negative) *--p = '-';
  return p;
}

// The cell kernels assemble a cell's bytes in 64-bit words, the first byte lowest.
static_assert(std::endian::native == std::endian::little);
__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kZeroBytes = 0x3030303030303030;     // '0' in every byte
constexpr std::uint64_t kBlankBytes = 0x2020202020202020;    // ' ' in every byte
constexpr std::uint64_t kBlankOffsets = 0x1010101010101010;  // '0' - ' ' in every byte
constexpr std::uint64_t kMinusOverBlank = '-' - ' ';
constexpr std::uint64_t kLastDigit = std::uint64_t{1} << 56;
// Units at or above this are refused by the limits of every shape the kernels take.
constexpr std::uint64_t kExactIntegerUnits = std::uint64_t{1} << 52;
// The kernels' limits: eight digits before the point, eight after it, 16 bytes a cell.
constexpr int kWordDigits = 8;
constexpr int kLongestKernelCell = 16;

struct KernelShape {
  int decimals;
  int room;  // places before the point
};
constexpr KernelShape kCosineShape = {6, 3};  // N 10 6
constexpr KernelShape kCountShape = {0, 6};   // N 6 0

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

// The four-digit groups of the common cells, built once: each group's four bytes in one word, the
// first digit lowest. A cell is assembled from two or three of these loads in place of the digit
// arithmetic of eight_digits.
constexpr std::uint32_t kGroupCount = 10000;
constexpr std::uint32_t kPairCount = 100;
struct DigitGroups {
  // "0000" to "9999"; then the same with the leading zeros blank, all but the last ("   0",
  // "  42", "9999"): a group with nothing before it in its cell.
  std::array<std::array<std::uint32_t, kGroupCount>, 2> groups;
  std::array<std::uint16_t, kPairCount> pairs;        // "00" to "99"
  std::array<std::uint16_t, kPairCount> blank_pairs;  // "  ", " 1" to "99": the pair leads
};
constexpr std::size_t kZeroGroups = 0;
constexpr std::size_t kBlankGroups = 1;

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
constexpr DigitGroups kDigitGroups = make_digit_groups();

// The co-occurrence cell (N 6 0) of a whole number in [0, 10^6), as nearly every count is: a
// leading pair and a group. False (cell untouched) for any other value. The pair of a number
// below 10^4 is blank, and its group takes the blanks of its own leading zeros.
bool write_count_cell(char* cell, double x) {
  constexpr double kCountLimit = 1e6;
  if (!(x >= 0.0 && x < kCountLimit)) return false;  // NaN included
  // Signed conversions: the unsigned ones cost a range test each way.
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

// The cosine cell (N 10 6) of a value whose rounded units lie in [0, 10^7): "  d." then the six
// decimals as a pair and a group. The units are rounded exactly as rounded_units rounds them.
// False (cell untouched) for any other value: negative, 10 or more, NaN.
bool write_cosine_cell(char* cell, double x) {
  constexpr std::uint32_t kUnitsLimit = 10000000;  // 10^7: one digit before the point
  constexpr std::uint32_t kUnit = 1000000;
  const double product = x * 1e6;
  if (!(product >= 0.0 && product < static_cast<double>(kUnitsLimit))) return false;
  // Signed conversions: the unsigned ones cost a range test each way.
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

std::size_t format_units(char (&buf)[48], std::uint64_t units, bool negative, int decimals) {
  char* start = format_units_backward(buf + sizeof buf, units, negative, decimals);
  std::size_t length = static_cast<std::size_t>(buf + sizeof buf - start);
  std::memmove(buf, start, length);
  return length;
}

// The image without padding; false when the fast path cannot be taken.
bool compact_image(double x, int decimals, char (&buf)[48], std::size_t& length) {
  if (decimals < 0 || decimals > kMaxFastDecimals || !std::isfinite(x)) return false;
  double units = rounded_units(x, decimals);
  if (std::fabs(units) >= kExactIntegerLimit) return false;
  bool negative = units < 0;
  length = format_units(buf, static_cast<std::uint64_t>(std::fabs(units)), negative, decimals);
  return true;
}

// The image of any value, huge or not a number included: "%*.*f" of the rounded value. The fixed
// form of the largest double has 309 digits before the point.
std::string general_image(double x, int width, int decimals) {
  if (decimals < 0) decimals = kDefaultDecimals;
  double rounded = round_half_away(x, decimals);
  constexpr std::size_t kLongestWholePart = 320;
  std::string text(kLongestWholePart + static_cast<std::size_t>(decimals), ' ');
  auto result = std::to_chars(text.data(), text.data() + text.size(), rounded,
                              std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// A run of at most kLongestDigitRun digits with an optional minus sign, the whole of `text`;
// false for anything else.
bool read_whole_number(std::string_view text, double& value) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > kLongestDigitRun) return false;
  std::int64_t units = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    units = units * 10 + (c - '0');
  }
  value = negative ? -static_cast<double>(units) : static_cast<double>(units);
  return true;
}

}  // namespace

double round_half_away(double x, int decimals) {
  double units = rounded_units(x, decimals);
  if (units == 0.0) return 0.0;
  return units / power_of_ten(decimals);
}

std::string fixed_image(double x, int width, int decimals) {
  char buf[48];
  std::size_t length = 0;
  if (!compact_image(x, decimals, buf, length)) return general_image(x, width, decimals);
  std::string text;
  if (static_cast<int>(length) < width) text.assign(static_cast<std::size_t>(width) - length, ' ');
  text.append(buf, length);
  return text;
}

template <int kDecimals, int kRoom>
FixedImageWriter::Cell FixedImageWriter::cell_text(const FixedImageWriter& writer, double x,
                                                   Text& text) {
  constexpr std::uint64_t kUnit = integer_power_of_ten(kDecimals);
  const int room = kRoom > 0 ? kRoom : writer.room_;
  // The rounding of rounded_units, with the cut made by the conversion to an integer (signed: the
  // magnitude is below 2^52, and the unsigned conversion costs a range test).
  double product = x * kPowers[kDecimals];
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
  // Values of 2^52 and more, written by the general path, are whole numbers all.
  bool fractional = false;
  // A cell is stored as whole words when the next cell is to be written too: the bytes past its
  // end land in that next cell, which is written over them (or, refused, blanked by the caller).
  const std::size_t wide_cells = writer.wide_stores_ && count > 0 ? count - 1 : 0;
  for (std::size_t k = 0; k < count; ++k) {
    char* cell = dst + k * width;
    if constexpr (kDecimals == kCountShape.decimals && kRoom == kCountShape.room) {
      if (write_count_cell(cell, values[k])) continue;
    } else if constexpr (kDecimals == kCosineShape.decimals && kRoom == kCosineShape.room) {
      if (write_cosine_cell(cell, values[k])) continue;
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
  if (decimals < 0 || decimals > kMaxFastDecimals) return;  // only the general path writes these
  fast_ = true;
  // The room for the whole part: the width less the point and the decimals.
  int room = width - (decimals > 0 ? decimals + 1 : 0);
  auto units_limit = [&](int digits) {
    // Beyond 10^30 units the fast path never writes (it stops at kExactIntegerLimit).
    constexpr int kMaxLimitDigits = 30;
    return digits < 1 ? 0.0 : power_of_ten(std::min(digits + decimals, kMaxLimitDigits));
  };
  positive_limit_ = units_limit(room);
  negative_limit_ = units_limit(room - 1);  // a minus sign takes a place

  if (room < 1 || room > kWordDigits || decimals > kWordDigits || width > kLongestKernelCell) {
    return;
  }
  room_ = room;
  positive_units_limit_ = integer_power_of_ten(room + decimals);
  negative_units_limit_ = room > 1 ? integer_power_of_ten(room - 1 + decimals) : 0;
  wide_stores_ = (decimals == 0 ? 8 : 16) <= 2 * width;
  static constexpr std::array<Cell (*)(const FixedImageWriter&, double, Text&), kWordDigits + 1>
      kCellTexts = {&cell_text<0, 0>, &cell_text<1, 0>, &cell_text<2, 0>,
                    &cell_text<3, 0>, &cell_text<4, 0>, &cell_text<5, 0>,
                    &cell_text<6, 0>, &cell_text<7, 0>, &cell_text<8, 0>};
  static constexpr std::array<std::size_t (*)(const FixedImageWriter&, char*, const double*,
                                              std::size_t, bool*),
                              kWordDigits + 1>
      kCellRuns = {&cells_with<0, 0>, &cells_with<1, 0>, &cells_with<2, 0>,
                   &cells_with<3, 0>, &cells_with<4, 0>, &cells_with<5, 0>,
                   &cells_with<6, 0>, &cells_with<7, 0>, &cells_with<8, 0>};
  cell_text_ = kCellTexts[static_cast<std::size_t>(decimals)];
  cells_with_ = kCellRuns[static_cast<std::size_t>(decimals)];
  // The shapes written a whole row at a time get kernels with their room fixed: the co-occurrence
  // and cosine cells.
  if (decimals == kCosineShape.decimals && room == kCosineShape.room) {
    cell_text_ = &cell_text<kCosineShape.decimals, kCosineShape.room>;
    cells_with_ = &cells_with<kCosineShape.decimals, kCosineShape.room>;
  } else if (decimals == kCountShape.decimals && room == kCountShape.room) {
    cell_text_ = &cell_text<kCountShape.decimals, kCountShape.room>;
    cells_with_ = &cells_with<kCountShape.decimals, kCountShape.room>;
  }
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
  std::string text = general_image(x, width_, decimals_);
  if (static_cast<int>(text.size()) > width_) return false;
  std::memset(dst, ' ', static_cast<std::size_t>(width_) - text.size());
  std::memcpy(dst + (static_cast<std::size_t>(width_) - text.size()), text.data(), text.size());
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

bool write_integer_image(char* dst, std::int64_t value, int width) {
  // Nearly every count is below 10^4: its group of four with the leading zeros blank.
  constexpr int kGroupWidth = 4;
  if (value >= 0 && value < kGroupCount && width >= kGroupWidth) {
    const std::uint32_t group = kDigitGroups.groups[kBlankGroups][static_cast<std::size_t>(value)];
    std::memset(dst, ' ', static_cast<std::size_t>(width - kGroupWidth));
    std::memcpy(dst + (width - kGroupWidth), &group, sizeof group);
    return true;
  }
  char buf[24];
  bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* end = buf + sizeof buf;
  char* start = format_units_backward(end, magnitude, negative, 0);
  auto length = static_cast<int>(end - start);
  if (length > width) return false;
  std::memset(dst, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(dst + (width - length), start, static_cast<std::size_t>(length));
  return true;
}

double read_number_image(std::string_view image) {
  // Leading white space of any kind is skipped, as the C library's readers skip it.
  std::size_t start = image.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string_view::npos) return 0.0;
  image.remove_prefix(start);
  double value = 0.0;
  if (read_whole_number(image, value)) return value;
  // A decimal number from the start, as far as it goes: no hexadecimal, no locale. A plus sign
  // is taken as a number's own.
  const char* first = image.data();
  const char* last = first + std::min(image.size(), kLongestNumberText);
  if (first != last && *first == '+') ++first;
  if (first != last && *first == '-' && image.front() == '+') return 0.0;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

std::string number_text(double x, int decimals) { return fixed_image(x, 0, decimals); }

double divide_or_zero(double dividend, double divisor) {
  if (divisor == 0.0) return 0.0;
  return dividend / divisor;
}

}  // namespace lexomat
