#include "runtime/numbers/digit_text.h"

#include <cstddef>

namespace lexomat {
namespace {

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

}  // namespace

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

}  // namespace lexomat
