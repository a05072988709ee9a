#include "runtime/numbers/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/numbers/digit_text.h"
#include "runtime/numbers/rounding.h"

namespace lexomat {
namespace {

// Below this the rounded product is an exact integer and the image can be written from it
// directly; above it the general path takes over.
constexpr double kExactIntegerLimit = 4503599627370496.0;  // 2^52
// What "%.*f" does with a negative precision: it takes the default of six decimals.
constexpr int kDefaultDecimals = 6;
// Only this many characters of an image are read as its number.
constexpr std::size_t kLongestNumberText = 63;
// Whole numbers of up to this many digits are read digit by digit: they cannot overflow an
// int64, and converting one to double rounds exactly as reading its text would.
constexpr std::size_t kLongestDigitRun = 18;

// The image without padding, from the rounded units; false when they are not an exact integer.
bool compact_image(double x, int decimals, char (&buf)[48], std::size_t& length) {
  if (decimals < 0 || decimals > kMaxExactDecimals || !std::isfinite(x)) return false;
  double units = rounded_units(x, decimals);
  if (std::fabs(units) >= kExactIntegerLimit) return false;
  char* start = format_units_backward(
      buf + sizeof buf, static_cast<std::uint64_t>(std::fabs(units)), units < 0, decimals);
  length = static_cast<std::size_t>(buf + sizeof buf - start);
  std::memmove(buf, start, length);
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

std::string fixed_image(double x, int width, int decimals) {
  char buf[48];
  std::size_t length = 0;
  if (!compact_image(x, decimals, buf, length)) return general_image(x, width, decimals);
  std::string text;
  if (static_cast<int>(length) < width) text.assign(static_cast<std::size_t>(width) - length, ' ');
  text.append(buf, length);
  return text;
}

bool write_integer_image(char* dst, std::int64_t value, int width) {
  // Nearly every whole number written alone (a memo block, a count) is below 10^4: its group of
  // four with the leading zeros blank.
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
