/*
 * Checks the number formatting for table fields: rounding half away from zero, fixed-width images,
 * integer images, reading images back, unpadded number text, and division that gives zero on a
 * zero divisor. Fixed images round with round_half_away first, so the rounded value decides both
 * the digits and whether the field fits. Both field writers return false and leave the field
 * untouched when a value does not fit.
 */
#include "runtime/numbers/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/numbers/rounding.h"
#include "runtime/tables/fixed_image_writer.h"

namespace lexomat {
namespace {

// A half goes up in magnitude whatever digit comes before it, so 2.5 gives 3 and −2.5 gives −3,
// not the even neighbour. 0.0625 and 0.3125 are exact in binary, so at three decimals they are
// true halves.
TEST(RoundHalfAwayTest, HalvesGoAwayFromZero) {
  struct Case {
    double x;
    int decimals;
    double rounded;
  } cases[] = {
      {0.5, 0, 1},
      {1.5, 0, 2},
      {2.5, 0, 3},
      {-2.5, 0, -3},
      {-0.5, 0, -1},
      {2.4, 0, 2},
      {-2.4, 0, -2},
      {0.0000005, 6, 0.000001},
      {0.0625, 3, 0.063},
      {0.3125, 3, 0.313},
      {12.34567, 3, 12.346},
      {99.9995, 3, 100},
      {99.9994, 3, 99.999},
      {1.0 / 3, 6, 0.333333},
      {2.0 / 3, 6, 0.666667},
  };
  for (const Case& c : cases) {
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since results such as 0.333333 have
    // no exact double.
    EXPECT_DOUBLE_EQ(round_half_away(c.x, c.decimals), c.rounded) << c.x << " at " << c.decimals;
  }
}

TEST(RoundHalfAwayTest, CutOffPartMustExceedTheThreshold) {
  // 0.4999999999999999 itself stays below; the next double above it goes up.
  EXPECT_EQ(round_half_away(0.4999999999999999, 0), 0.0);
  EXPECT_EQ(round_half_away(std::nextafter(0.4999999999999999, 1.0), 0), 1.0);
  // Negative values mirror positive ones and round to zero.
  EXPECT_EQ(round_half_away(-0.4999999999999999, 0), 0.0);
}

// A negative value that rounds to zero loses its sign, so neither the text nor the image shows
// "-0".
TEST(RoundHalfAwayTest, MinusZeroComesBackAsZero) {
  for (double x : {-0.0, -0.0001, -0.4}) {
    double rounded = round_half_away(x, 0);
    EXPECT_EQ(rounded, 0.0) << x;
    EXPECT_FALSE(std::signbit(rounded)) << x;
    EXPECT_EQ(number_text(x, 0), "0") << x;
    EXPECT_EQ(fixed_image(x, 5, 0), "    0") << x;
  }
  // The same holds with decimals: −0.0000001 at six places prints without a minus.
  EXPECT_EQ(fixed_image(-0.0000001, 10, 6), "  0.000000");
}

TEST(FixedImageTest, FieldImagesAndOverflow) {
  struct Case {
    double x;
    int width;
    int decimals;
    const char* image;  // nullptr: does not fit
  } cases[] = {
      {99999, 5, 0, "99999"},
      {7, 5, 0, "    7"},
      {0.5, 5, 0, "    1"},
      {-2.5, 5, 0, "   -3"},
      {0, 5, 0, "    0"},
      {-9999, 5, 0, "-9999"},
      {100000, 5, 0, nullptr},
      {99999.5, 5, 0, nullptr},
      {-10000, 5, 0, nullptr},
      {999999, 6, 0, "999999"},
      {1000000, 6, 0, nullptr},
      {1.0 / 3, 10, 6, "  0.333333"},
      {2.0 / 3, 10, 6, "  0.666667"},
      {0.0000005, 10, 6, "  0.000001"},
      {1, 10, 6, "  1.000000"},
      {999.9999994, 10, 6, "999.999999"},
      {999.9999995, 10, 6, nullptr},
      {1000, 10, 6, nullptr},
      {1e300, 10, 6, nullptr},
      {12.34567, 6, 3, "12.346"},
      {99.9995, 6, 3, nullptr},
  };
  for (const Case& c : cases) {
    // The field is filled with '#' first, so any write shows.
    std::string field(static_cast<std::size_t>(c.width), '#');
    bool fits = write_fixed_image(field.data(), c.x, c.width, c.decimals);
    if (c.image == nullptr) {
      EXPECT_FALSE(fits) << c.x;
      EXPECT_EQ(field, std::string(static_cast<std::size_t>(c.width), '#')) << "untouched " << c.x;
      // A value that does not fit still gets its full image from fixed_image, longer than the
      // width. For example, 99999.5 rounds to 100000, six digits for five places, and 999.9999995
      // rounds to 1000.000000, eleven characters for ten.
      EXPECT_GT(fixed_image(c.x, c.width, c.decimals).size(), static_cast<std::size_t>(c.width));
    } else {
      EXPECT_TRUE(fits) << c.x;
      EXPECT_EQ(field, c.image) << c.x;
      EXPECT_EQ(fixed_image(c.x, c.width, c.decimals), c.image) << c.x;
    }
  }
}

// NaN and both infinities are refused, and the field stays as it was.
TEST(FixedImageTest, NonFiniteValuesNeverReachAField) {
  for (double x : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    std::string field(10, '#');
    EXPECT_FALSE(write_fixed_image(field.data(), x, 10, 6)) << x;
    EXPECT_EQ(field, "##########");
  }
}

TEST(FixedImageTest, IntegerImages) {
  std::string field(5, '#');
  EXPECT_TRUE(write_integer_image(field.data(), 42, 5));
  EXPECT_EQ(field, "   42");
  EXPECT_TRUE(write_integer_image(field.data(), -1234, 5));
  EXPECT_EQ(field, "-1234");
  EXPECT_FALSE(write_integer_image(field.data(), 100000, 5));
  EXPECT_FALSE(write_integer_image(field.data(), -12345, 5));
  // The two refused writes left the last image in place.
  EXPECT_EQ(field, "-1234");
}

TEST(ReadNumberImageTest, ReadsFieldImages) {
  struct Case {
    const char* image;
    double value;
  } cases[] = {
      {"    7", 7}, {"   -3", -3}, {"  0.333333", 0.333333}, {"     ", 0},
      {"", 0},      {"  abc", 0},  {"12345", 12345},         {"   1e2", 100},
  };
  // Blanks, the empty string and text that is not a number all read as 0, while an exponent form
  // reads as its value.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(read_number_image(c.image), c.value) << '"' << c.image << '"';
  }
}

// The text has no padding, rounds half away from zero, and gives 1e20 in full digits rather than
// exponent form.
TEST(NumberTextTest, HasNoLeadingBlanksAndExactDecimals) {
  EXPECT_EQ(number_text(2, 0), "2");
  EXPECT_EQ(number_text(std::log(2.0), 6), "0.693147");
  EXPECT_EQ(number_text(-2.5, 0), "-3");
  EXPECT_EQ(number_text(1024, 0), "1024");
  EXPECT_EQ(number_text(0.0625, 3), "0.063");
  EXPECT_EQ(number_text(1e20, 0), "100000000000000000000");
}

TEST(IntegerImageTest, MatchesPrintfAtEveryPowerOfTen) {
  std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
  // This covers 0, both int64 extremes, and each power of ten up to 10^18 with its neighbours,
  // positive and negative.
  for (std::int64_t power = 1, exponent = 0; exponent <= 18; ++exponent) {
    if (exponent > 0) power *= 10;
    for (std::int64_t v : {power - 1, power, power + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // Every count below 10^4, which has images of its own.
  for (std::int64_t v = 2; v < 10000; ++v) values.push_back(v);
  for (std::int64_t v : values) {
    for (int width = 1; width <= 21; ++width) {
      char expected[32];
      // printf right-aligns in the width and runs past it when the value needs more characters.
      // That length decides whether write_integer_image must succeed.
      std::snprintf(expected, sizeof expected, "%*lld", width, static_cast<long long>(v));
      bool fits = static_cast<int>(std::strlen(expected)) <= width;
      std::string field(static_cast<std::size_t>(width), '#');
      ASSERT_EQ(write_integer_image(field.data(), v, width), fits) << v << " in " << width;
      if (fits) {
        ASSERT_EQ(field, expected);
      }
    }
  }
}

// A zero divisor, minus zero included, gives plain zero rather than an infinity or NaN, and the
// result never carries a minus sign.
TEST(DivideOrZeroTest, ZeroDivisorGivesZero) {
  EXPECT_EQ(divide_or_zero(5, 0), 0.0);
  EXPECT_EQ(divide_or_zero(0, 0), 0.0);
  EXPECT_EQ(divide_or_zero(-5, -0.0), 0.0);
  EXPECT_FALSE(std::signbit(divide_or_zero(-5, 0)));
  EXPECT_DOUBLE_EQ(divide_or_zero(1, 4), 0.25);
}

}  // namespace
}  // namespace lexomat
