/*
 * Checks replace_line_breaks on one case per rule. An LF, together with the CR or byte 141 before
 * it, becomes one blank. A NUL ends the text. A run of CRs with no LF shrinks to one CR. A 141
 * before a CR is dropped. Every other byte stays.
 */
#include "main/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace lexomat {
namespace {

using namespace std::string_literals;

TEST(LineBreaks, LineEndsBecomeOneBlankAndOtherBytesStay) {
  const std::string soft = "\x8D"s;  // the soft line break, 141
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } kCases[] = {
      {"CR LF", "A\r\nB\r\n"s, "A B "s},
      {"bare LF", "A\nB\n"s, "A B "s},
      {"CR without LF", "A\rB"s, "A\rB"s},
      {"CR CR LF", "A\r\r\nB"s, "A B"s},
      {"CR CR", "A\r\rB"s, "A\rB"s},
      {"141 LF", "A" + soft + "\nB", "A B"s},
      {"141 alone", "A" + soft + "B", "A" + soft + "B"},
      {"141 then CR", "A" + soft + "\rB", "A\rB"s},
      {"trailing CR", "A\r"s, "A\r"s},
      {"trailing CR CR", "A\r\r"s, "A\r"s},
      {"tab and form feed", "A\tB\fC"s, "A\tB\fC"s},
      {"Ctrl-Z and high bytes", "A\x1A\xE9\xFF"s, "A\x1A\xE9\xFF"s},
      {"NUL cuts", "A\nB\0C\nD"s, "A B"s},
      {"NUL first", "\0A"s, ""s},
      {"empty", ""s, ""s},
      {"LF only", "\n\n"s, "  "s},
  };
  // Each case is checked even after an earlier one fails, and is named in the message.
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, replace_line_breaks(c.text)) << c.name;
  }
}

}  // namespace
}  // namespace lexomat
