// Numbers as the record runtime shows and reads them: the "%*.*lf" image of a rounded value, the
// image of a whole number, the value of an image, and division where a zero divisor gives 0.
// Images written into a record go through FixedImageWriter (fixed_image_writer.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexomat {

// The text "%*.*lf" gives for round_half_away(x, decimals) (rounding.h): right-aligned in
// `width`, exactly `decimals` decimals, a leading 0 before the point of a value below 1. It is
// longer than `width` when the number does not fit.
std::string fixed_image(double x, int width, int decimals);

// Writes a whole number right-aligned in dst[0..width); false (dst untouched) when it does not fit.
bool write_integer_image(char* dst, std::int64_t value, int width);

// The value of a numeric field image: leading blanks skipped, a decimal number read from there
// (no hexadecimal, the same in every locale); an all-blank (or unreadable) image reads 0.
double read_number_image(std::string_view image);

// The number text the runtime makes of a number without an explicit width, leading blanks removed:
// round_half_away(x, decimals) with exactly `decimals` decimals ("2", "0.693147", "-3").
std::string number_text(double x, int decimals);

// Division as the runtime does it: a zero divisor yields 0 and nothing is reported.
double divide_or_zero(double dividend, double divisor);

}  // namespace lexomat
