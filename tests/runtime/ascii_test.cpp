/*
 * Checks that trimming removes only spaces, not tabs or the byte \xA0, and that upper and lower
 * change only the letters a to z and A to Z.
 */
#include "runtime/ascii.h"

#include <gtest/gtest.h>

namespace lexomat {
namespace {

TEST(AsciiTest, OnlyBlanksAreTrimmedAndOnlyAToZChangeCase) {
  struct Case {
    std::string_view text, trimmed, without_trailing;
  };
  for (const Case& c :
       {Case{"", "", ""}, Case{"   ", "", ""}, Case{" a b ", "a b", " a b"},
        Case{"\ta\t", "\ta\t", "\ta\t"}, Case{"\xA0x\xA0 ", "\xA0x\xA0", "\xA0x\xA0"}}) {
    EXPECT_EQ(ascii::trim_blanks(c.text), c.trimmed) << c.text;
    EXPECT_EQ(ascii::without_trailing_blanks(c.text), c.without_trailing) << c.text;
  }
  std::string upper, lower;
  // '@', '[', '`' and '{' sit just outside the letter ranges, so they catch a bound that is off by
  // one.
  for (char c : std::string_view("az AZ@[`{\xE9")) {
    upper += ascii::upper(c);
    lower += ascii::lower(c);
  }
  EXPECT_EQ(upper, "AZ AZ@[`{\xE9");
  EXPECT_EQ(lower, "az az@[`{\xE9");
}

}  // namespace
}  // namespace lexomat
