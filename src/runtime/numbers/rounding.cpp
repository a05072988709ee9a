/*
 * Rounds the magnitude of x scaled to units of 10^-decimals, so that -2.5 rounds to -3 just as 2.5
 * rounds to 3.
 */
#include "runtime/numbers/rounding.h"

#include <cmath>

namespace lexomat {

double power_of_ten(int decimals) {
  if (decimals >= 0 && decimals <= kMaxExactDecimals) {
    return kPowersOfTen[static_cast<std::size_t>(decimals)];
  }
  // Negative decimals and those beyond the table take std::pow.
  return std::pow(10.0, decimals);
}

double rounded_units(double x, int decimals) {
  double product = x * power_of_ten(decimals);
  double magnitude = std::fabs(product);
  double whole = std::floor(magnitude);
  if (magnitude - whole > kHalfThreshold) whole += 1.0;
  // Answering 0.0 here keeps minus zero out of the result.
  if (whole == 0.0) return 0.0;
  return product < 0 ? -whole : whole;
}

double round_half_away(double x, int decimals) {
  double units = rounded_units(x, decimals);
  if (units == 0.0) return 0.0;
  return units / power_of_ten(decimals);
}

}  // namespace lexomat
