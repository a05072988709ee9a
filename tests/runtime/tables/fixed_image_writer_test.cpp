// The writers of numeric cells held to printf: every writer, alone and in runs of cells, the
// kernels of the shapes that have one, and the telling of whole numbers.
#include "runtime/tables/fixed_image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/numbers/cell_kernels.h"
#include "runtime/numbers/numbers.h"
#include "runtime/numbers/rounding.h"

namespace lexomat {
namespace {

// The reference every writer is held to: "%*.*f" of the value rounded half away from zero.
std::string printf_image(double x, int width, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, round_half_away(x, decimals));
  return buffer;
}

// Values near every place where an image changes: the powers of ten where a field runs out of
// room (for the whole part and for the rounded units), the halves of the last decimal and the
// doubles on either side of them, both signs, zero, the exact-integer limit and beyond, and
// random values of every magnitude.
std::vector<double> boundary_values(int decimals, std::mt19937_64& random) {
  std::vector<double> values = {0.0,
                                -0.0,
                                4503599627370496.0,
                                9007199254740993.0,
                                1e20,
                                1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  double unit = std::pow(10.0, -decimals);
  for (int exponent = -decimals - 2; exponent <= 22; ++exponent) {
    double power = std::pow(10.0, exponent);
    for (double base : {power, power - unit / 2, power - unit, power + unit / 2, power * 0.5,
                        power * 1.5, power * 0.9999995}) {
      values.push_back(base);
      values.push_back(std::nextafter(base, 0.0));
      values.push_back(std::nextafter(base, HUGE_VAL));
    }
  }
  std::uniform_real_distribution<double> mantissa(0.0, 10.0);
  std::uniform_int_distribution<int> exponent(-decimals - 3, 20);
  std::uniform_int_distribution<int> whole_units(0, 1000000);
  for (int k = 0; k < 200; ++k) {
    values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // An exact half of the last decimal, as near as a double gets.
    values.push_back((whole_units(random) + 0.5) * unit);
  }
  std::size_t positives = values.size();
  for (std::size_t k = 0; k < positives; ++k) values.push_back(-values[k]);
  return values;
}

TEST(FixedImageTest, EveryWriterMatchesPrintfOfTheRoundedValue) {
  std::mt19937_64 random(20261212);
  for (int decimals = 0; decimals <= 20; ++decimals) {
    for (double x : boundary_values(decimals, random)) {
      std::string expected = printf_image(x, 0, decimals);
      ASSERT_EQ(fixed_image(x, 0, decimals), expected) << x << " at " << decimals;
      for (int width = 1; width <= 24; ++width) {
        std::string padded = printf_image(x, width, decimals);
        bool fits = static_cast<int>(padded.size()) <= width;
        std::string field(static_cast<std::size_t>(width), '#');
        std::string by_writer = field;
        ASSERT_EQ(write_fixed_image(field.data(), x, width, decimals), fits)
            << x << " in N" << width << "." << decimals;
        ASSERT_EQ(FixedImageWriter(width, decimals).write(by_writer.data(), x), fits);
        ASSERT_EQ(field, fits ? padded : std::string(static_cast<std::size_t>(width), '#'))
            << x << " in N" << width << "." << decimals;
        ASSERT_EQ(by_writer, field);
      }
    }
  }
}

// A run of cells is written as the writer writes each cell alone. Each value stands between two
// that fit, so a cell stored past its end shows in its neighbours; the bytes after the run must
// stay as they were, and a refusal must stop the run at that cell, leaving the later cells alone.
TEST(FixedImageTest, CellRunsMatchPrintfAndStopAtTheFirstRefusal) {
  std::mt19937_64 random(20261213);
  constexpr std::size_t kSlack = 24;
  for (int decimals = 0; decimals <= 20; ++decimals) {
    std::vector<double> values = boundary_values(decimals, random);
    for (double x : {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.5, -0.5, 1.5, -2.5}) values.push_back(x);
    for (int width = 1; width <= 24; ++width) {
      const auto cell = static_cast<std::size_t>(width);
      const FixedImageWriter writer(width, decimals);
      // The widest whole number that fits (at most 15 digits, all exact), so that a neighbour's
      // bytes are digits up to the point.
      const int room = std::min(width - (decimals > 0 ? decimals + 1 : 0), 15);
      const double neighbour = std::pow(10.0, room) - 1;
      const std::string neighbour_image = printf_image(neighbour, width, decimals);
      if (neighbour_image.size() > cell) continue;  // nothing fits this shape
      for (double x : values) {
        const double run[] = {neighbour, x, neighbour};
        std::string bytes(3 * cell + kSlack, '#');
        const std::string image = printf_image(x, width, decimals);
        const bool fits = std::isfinite(x) && image.size() <= cell;  // "nan" is no number
        const std::size_t written = writer.write_cells(bytes.data(), run, 3);
        std::string expected = neighbour_image;
        if (fits) {
          expected += image + neighbour_image;
        } else {
          expected += bytes.substr(cell, cell) + std::string(cell, '#');
        }
        expected += std::string(kSlack, '#');
        ASSERT_EQ(written, fits ? 3u : 1u) << x << " in N" << width << "." << decimals;
        ASSERT_EQ(bytes, expected) << x << " in N" << width << "." << decimals;
      }
    }
  }
}

// Cells whose whole part is a single digit, as a cosine's is, where the digit, the sign or the
// width of the whole part changes: each value alone and between two neighbours in a run of cells.
// (0.5000005 is just below the half as a double.)
TEST(FixedImageTest, OneDigitWholePartsMatchPrintf) {
  struct Case {
    double x;
    const char* image;  // in N 10 6; nullptr: does not fit
  } cosine_cases[] = {
      {0.0, "  0.000000"},         {-0.0, "  0.000000"},      {1e-7, "  0.000000"},
      {-1e-7, "  0.000000"},       {0.0000005, "  0.000001"}, {-0.0000005, " -0.000001"},
      {0.9999994, "  0.999999"},   {0.9999995, "  1.000000"}, {0.99999949999, "  0.999999"},
      {1.0, "  1.000000"},         {1.0000005, "  1.000001"}, {-1.0, " -1.000000"},
      {0.5000005, "  0.500000"},   {9.9999995, " 10.000000"}, {-9.9999995, "-10.000000"},
      {-99.9999994, "-99.999999"}, {-99.9999995, nullptr},    {std::nan(""), nullptr},
      {HUGE_VAL, nullptr},         {-HUGE_VAL, nullptr},
  };
  const FixedImageWriter cosine(10, 6);
  std::vector<double> values;
  for (const Case& c : cosine_cases) {
    std::string field(10, '#');
    EXPECT_EQ(cosine.write(field.data(), c.x), c.image != nullptr) << c.x;
    EXPECT_EQ(field, c.image != nullptr ? c.image : "##########") << c.x;
    values.insert(values.end(), {c.x, -c.x, std::nextafter(c.x, 0.0), std::nextafter(c.x, 2.0)});
  }
  // The halves of the sixth decimal about 0 and 1, as near as a double gets to them.
  for (int units = 0; units < 40; ++units) {
    values.push_back((units + 0.5) * 1e-6);
    values.push_back(1 - (units + 0.5) * 1e-6);
  }
  // One place before the point (no room for a minus sign), two and three, with 1 to 6 decimals.
  const int kShapes[][2] = {{3, 1}, {4, 2}, {8, 6}, {5, 2}, {9, 6}, {10, 6}, {6, 2}};
  for (const auto& [width, decimals] : kShapes) {
    const FixedImageWriter writer(width, decimals);
    const auto cell = static_cast<std::size_t>(width);
    const std::string neighbour = printf_image(0.5, width, decimals);
    for (double x : values) {
      const std::string image = printf_image(x, width, decimals);
      const bool fits = std::isfinite(x) && image.size() <= cell;
      std::string field(cell, '#');
      ASSERT_EQ(writer.write(field.data(), x), fits) << x << " in N" << width << "." << decimals;
      ASSERT_EQ(field, fits ? image : std::string(cell, '#')) << x;
      const double run[] = {0.5, x, 0.5};
      std::string cells(3 * cell + 16, '#');
      ASSERT_EQ(writer.write_cells(cells.data(), run, 3), fits ? 3u : 1u) << x;
      if (fits) {
        ASSERT_EQ(cells, neighbour + image + neighbour + std::string(16, '#')) << x;
      }
    }
  }
}

// The cells of the shapes with a kernel of their own (the matrix counts, the co-occurrences and
// the cosines) are assembled from tables of digit groups: every whole number below 10^5 and 10^6
// and every millionth up to 1 goes through each entry, and millionths with a whole digit of 1 to 9
// through each leading digit; whole rows of them are held to printf.
TEST(FixedImageTest, RowKernelsMatchPrintfOverEveryDigitGroup) {
  struct Shape {
    int width;
    int decimals;
    std::vector<double> values;
  } shapes[] = {{5, 0, {}}, {6, 0, {}}, {10, 6, {}}};
  static_assert(std::size(kKernelShapes) == 3);
  for (const Shape& shape : shapes) EXPECT_TRUE(has_cell_kernel({shape.width, shape.decimals}));
  for (int count = 0; count < 100000; ++count) shapes[0].values.push_back(count);
  for (int count = 0; count < 1000000; ++count) shapes[1].values.push_back(count);
  for (int units = 0; units <= 1000000; ++units) {
    shapes[2].values.push_back(units / 1e6);
    shapes[2].values.push_back((units * 9 + 1000000) / 1e6);
  }
  constexpr std::size_t kRow = 1024;
  for (const Shape& shape : shapes) {
    const FixedImageWriter writer(shape.width, shape.decimals);
    const auto cell = static_cast<std::size_t>(shape.width);
    for (std::size_t first = 0; first < shape.values.size(); first += kRow) {
      const std::size_t count = std::min(kRow, shape.values.size() - first);
      std::string row(count * cell + 16, '#');
      std::string expected;
      for (std::size_t k = 0; k < count; ++k) {
        expected += printf_image(shape.values[first + k], shape.width, shape.decimals);
      }
      expected += std::string(16, '#');
      ASSERT_EQ(writer.write_cells(row.data(), shape.values.data() + first, count), count);
      ASSERT_EQ(row, expected) << "N" << shape.width << "." << shape.decimals << " from "
                               << shape.values[first];
    }
  }
}

// A run of cells tells whether every value it wrote was a whole number: a value that rounds to a
// whole number is not one, nor is a tiny one whose image is 0. Shapes with a kernel of their own,
// with the kernel of any room, without a kernel, and with decimals.
TEST(FixedImageTest, CellRunsTellWhetherEveryValueWrittenWasWhole) {
  struct Case {
    std::vector<double> values;
    std::size_t written;
    bool whole;
  } cases[] = {
      {{0, -0.0, 7, -12, 999}, 5, true},
      {{3, 2.5, 4}, 3, false},
      {{3, 1e-300, 4}, 3, false},
      {{3, -1e-300, 4}, 3, false},
      {{3, 0.9999999999999999, 4}, 3, false},
      {{3, 4, 999.5}, 3, false},
      {{0, 9, 10, 99, 0.5}, 5, false},
      {{1, -0.5, 2}, 3, false},
      {{2, 99999999, 3}, 1, true},  // the refused value is not counted
      {{2.5, 99999999, 3}, 1, false},
      {{2, std::nan(""), 3}, 1, true},
  };
  for (const auto& [width, decimals] : {std::pair{6, 0}, {4, 0}, {20, 0}, {10, 6}, {7, 1}}) {
    const FixedImageWriter writer(width, decimals);
    for (const Case& c : cases) {
      std::string cells(c.values.size() * static_cast<std::size_t>(width) + 16, '#');
      bool whole = !c.whole;
      const std::size_t written =
          writer.write_cells(cells.data(), c.values.data(), c.values.size(), whole);
      SCOPED_TRACE("N" + std::to_string(width) + "." + std::to_string(decimals) + " from " +
                   std::to_string(c.values[0]) + ", " + std::to_string(c.values[1]));
      if (width < 20) {
        EXPECT_EQ(written, c.written);
      }
      // The values written are the same with or without the telling.
      std::string plain(cells.size(), '#');
      EXPECT_EQ(writer.write_cells(plain.data(), c.values.data(), c.values.size()), written);
      EXPECT_EQ(plain.substr(0, written * static_cast<std::size_t>(width)),
                cells.substr(0, written * static_cast<std::size_t>(width)));
      if (written == c.written) {
        EXPECT_EQ(whole, c.whole);
      }
    }
  }
}

}  // namespace
}  // namespace lexomat
