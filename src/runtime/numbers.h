// Numbers as the record runtime stores and shows them: rounding to a number of decimals,
// the fixed-point image of a numeric field, and division where a zero divisor gives 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexomat {

// Rounds x to `decimals` places, halves away from zero. The product x * 10^decimals is moved one
// unit away from zero when its fractional part exceeds 0.4999999999999999, then cut toward zero;
// minus zero comes back as 0.
double round_half_away(double x, int decimals);

// The text "%*.*lf" gives for round_half_away(x, decimals): right-aligned in `width`, exactly
// `decimals` decimals, a leading 0 before the point of a value below 1. It is longer than `width`
// when the number does not fit.
std::string fixed_image(double x, int width, int decimals);

// Writes fixed_image(x, width, decimals) into dst[0..width) and returns true, or returns false
// (dst untouched) when the image would be longer than width. The hot path of every numeric field.
bool write_fixed_image(char* dst, double x, int width, int decimals);

// write_fixed_image for one shape of field, with its limits worked out once: the writer of whole
// rows of numeric cells.
class FixedImageWriter {
 public:
  FixedImageWriter(int width, int decimals);
  bool write(char* dst, double x) const;
  // Writes values[k] into the cell dst[k * width, (k + 1) * width) for every k below count, as
  // write would, from the first on. Returns the index of the first value refused, or count when
  // every value fits: the cells before it hold their images, its own cell holds no image (it may
  // have been written over) and those after it are untouched.
  std::size_t write_cells(char* dst, const double* values, std::size_t count) const;
  // write_cells that also sets `whole`: whether every value written was a whole number (whose
  // image, in a field without decimals, reads back as the value itself). The kernels of such
  // fields tell it from the rounding they do anyway, without a second pass over the values.
  std::size_t write_cells(char* dst, const double* values, std::size_t count, bool& whole) const;

 private:
  enum class Cell { kFits, kRefused, kGeneral };
  struct Text {  // a cell's bytes from its start, little-endian
    std::uint64_t low;
    std::uint64_t high;
    bool whole;  // the value had no fractional part: set by the kernels without decimals only
  };
  // kRoom: the places before the point, fixed for the shapes that have a kernel of their own; 0
  // for the writer's room_.
  template <int kDecimals, int kRoom>
  static Cell cell_text(const FixedImageWriter& writer, double x, Text& text);
  template <int kDecimals, int kRoom>
  static std::size_t cells_with(const FixedImageWriter& writer, char* dst, const double* values,
                                std::size_t count, bool* whole);
  bool write_general(char* dst, double x) const;
  void store_exact(char* dst, const Text& text) const;

  int width_;
  int decimals_;
  bool fast_ = false;
  double positive_limit_ = 0.0;  // the rounded units of a value that fits stay below these
  double negative_limit_ = 0.0;
  // The word-at-a-time kernels, for shapes with at most eight digits before the point, at most
  // eight after it and at most 16 bytes in all; null for other shapes.
  Cell (*cell_text_)(const FixedImageWriter&, double, Text&) = nullptr;
  std::size_t (*cells_with_)(const FixedImageWriter&, char*, const double*, std::size_t,
                             bool*) = nullptr;
  int room_ = 0;  // the places before the point
  std::uint64_t positive_units_limit_ = 0;
  std::uint64_t negative_units_limit_ = 0;
  // A cell may be stored as whole words whose tail lands in the next cell only.
  bool wide_stores_ = false;
};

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
