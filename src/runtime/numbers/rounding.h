// The rounding rule of numeric fields, shared by every writer of a number's image and by the
// statistics that show rounded values: a value is rounded to its decimals, halves away from zero.
#pragma once

#include <array>

namespace lexomat {

// The part of a unit cut off by the rounding above which the value rounds away from zero: just
// below a half, so that a half as near as a double gets to it rounds up.
inline constexpr double kHalfThreshold = 0.4999999999999999;

// 10^decimals for the decimals whose power of ten is an exact double.
inline constexpr std::array<double, 19> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                        1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                        1e14, 1e15, 1e16, 1e17, 1e18};
// The most decimals held in kPowersOfTen.
inline constexpr int kMaxExactDecimals = static_cast<int>(kPowersOfTen.size()) - 1;

// 10^decimals, from kPowersOfTen where it holds it.
double power_of_ten(int decimals);

// The rounded product: x * 10^decimals moved one unit away from zero when its fractional part
// exceeds kHalfThreshold, then cut toward zero; a whole number of units of 10^-decimals, and 0
// (never minus zero) when it rounds to nothing.
double rounded_units(double x, int decimals);

// Rounds x to `decimals` places by the rule of rounded_units; minus zero comes back as 0.
double round_half_away(double x, int decimals);

}  // namespace lexomat
