// The writer of whole rows of numeric cells of one shape: the image of each value as
// write_fixed_image makes it, with the limits of the shape worked out once and the shapes of at
// most eight digits either side of the point written a word at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

// Writes fixed_image(x, width, decimals) into dst[0..width) and returns true, or returns false
// (dst untouched) when the image would be longer than width, or x is no number. The hot path of
// every numeric field.
bool write_fixed_image(char* dst, double x, int width, int decimals);

// write_fixed_image for one shape of field, with its limits worked out once.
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
  using CellText = Cell (*)(const FixedImageWriter&, double, Text&);
  using CellRun = std::size_t (*)(const FixedImageWriter&, char*, const double*, std::size_t,
                                  bool*);
  // kRoom: the places before the point, fixed for the shapes that have a kernel of their own
  // (cell_kernels.h); 0 for the writer's room_.
  template <int kDecimals, int kRoom>
  static Cell cell_text(const FixedImageWriter& writer, double x, Text& text);
  template <int kDecimals, int kRoom>
  static std::size_t cells_with(const FixedImageWriter& writer, char* dst, const double* values,
                                std::size_t count, bool* whole);
  void choose_word_kernels();
  bool write_general(char* dst, double x) const;
  void store_exact(char* dst, const Text& text) const;

  int width_;
  int decimals_;
  bool fast_ = false;
  double positive_limit_ = 0.0;  // the rounded units of a value that fits stay below these
  double negative_limit_ = 0.0;
  // The word-at-a-time kernels, for shapes with at most eight digits before the point, at most
  // eight after it and at most 16 bytes in all; null for other shapes.
  CellText cell_text_ = nullptr;
  CellRun cells_with_ = nullptr;
  int room_ = 0;  // the places before the point
  std::uint64_t positive_units_limit_ = 0;
  std::uint64_t negative_units_limit_ = 0;
  // A cell may be stored as whole words whose tail lands in the next cell only.
  bool wide_stores_ = false;
};

}  // namespace lexomat
