/*
 * Tests normalise_text, which upper-cases a text, turns punctuation into blanks, cuts a final S as
 * the examples show and frames the result in blanks. It is checked three ways: against fixed
 * examples, against itself applied twice, and against the rule-by-rule literal_normalise on random
 * texts.
 */
#include "main/text_normaliser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "literal_rules.h"

namespace lexomat {
namespace {

using namespace std::string_literals;

TEST(TextNormaliser, Examples) {
  const struct {
    std::string text;
    std::string expected;
  } kCases[] = {
      {""s, "  "s},
      {"    "s, "  "s},
      {"Cats, dogs and mice."s, " CAT   DOG  AND MICE  "s},
      {"class"s, " CLA   "s},
      {"glasses"s, " GLASSE  "s},
      {"It's"s, " IT   "s},
      {"U.S.A."s, " U   A  "s},
      {"S-curve"s, "   CURVE "s},
      {"Words!"s, " WORDS  "s},
      {"books?"s, " BOOKS  "s},
      {"bus/cars\\gas\tx"s, " BUS CARS GAS X "s},
      {"yes\rno"s, " YES\rNO "s},  // a CR that no LF followed is no word end
      {"caf\xE9 bar"s, " CAF\xE9 BAR "s},
      {"3.5%"s, " 3 5% "s},
      {"\tstart end."s, "  START END  "s},
      {"  [a]<b>&c_d~e|f^g{h}=i+j*k$l  "s, " [A]<B>&C_D~E|F^G{H}=I+J*K$L "s},
      {"ss sss s"s, "          "s},
      {"sS)"s, "     "s},
      {"\x01x\x1Fs\x7Fs"s, " \x01X\x1FS\x7F  "s},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, normalise_text(c.text)) << "text: " << c.text;
  }
}

// Normalising is not idempotent: the second pass cuts the S of WORDS and closes up the blanks left
// by the "!".
TEST(TextNormaliser, NormalisingTwiceIsNotTheSame) {
  std::string once = normalise_text("Words! and cats");
  EXPECT_EQ(" WORDS  AND CAT  ", once);
  EXPECT_EQ(" WORD   AND CAT ", normalise_text(once));
}

TEST(TextNormaliser, AgreesWithTheRuleByRuleLoopOnRandomTexts) {
  // The alphabet mixes s and S, punctuation, a tab, a CR and byte E9, the characters the rules
  // treat specially.
  const std::string alphabet = "sS -,.;:'\")(!?/\\\t\r aAbB\xE9";
  // A fixed seed makes any failing text reproducible.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text.push_back(alphabet[pick(random)]);
    // Stops at the first mismatch and prints the text in brackets, so leading and trailing blanks
    // show.
    ASSERT_EQ(testing::literal_normalise(text), normalise_text(text)) << "text: [" << text << "]";
  }
}

}  // namespace
}  // namespace lexomat
