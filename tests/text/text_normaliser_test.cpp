#include "text/text_normaliser.h"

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

TEST(TextNormaliser, NormalisingTwiceIsNotTheSame) {
  std::string once = normalise_text("Words! and cats");
  EXPECT_EQ(" WORDS  AND CAT  ", once);
  EXPECT_EQ(" WORD   AND CAT ", normalise_text(once));
}

// Bytes are mapped sixteen at a time and S's judged a block at a time: a run of S's (in either
// case) ending at every place in and across the blocks, before every kind of byte, and at the
// very start and end of the text.
TEST(TextNormaliser, RunsOfSEverywhereAgreeWithTheRuleByRuleLoop) {
  const std::string followers = " -,;:.'\")(!?/\\\tSsxX\r\n\x8D\x1A\xE9\xFF"s + '\0';
  for (std::size_t before = 0; before <= 40; ++before) {
    for (std::size_t run = 1; run <= 20; ++run) {
      for (char follower : followers) {
        std::string text(before, 'x');
        for (std::size_t i = 0; i < run; ++i) text.push_back(i % 3 == 1 ? 's' : 'S');
        for (const std::string& whole : {text, text + follower, text + follower + "y"}) {
          ASSERT_EQ(testing::literal_normalise(whole), normalise_text(whole))
              << "text: [" << whole << "]";
        }
      }
    }
  }
}

TEST(TextNormaliser, AgreesWithTheRuleByRuleLoopOnRandomTexts) {
  // Mostly the bytes that matter, with runs of S's, blanks at both ends, and every other byte now
  // and then.
  const std::string alphabet = "sSsS -,.;:'\")(!?/\\\t\r\n\x8D\x1A aAbBzZ\xE9\x80\xFF"s + '\0';
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 100, 'x');
    for (char& byte : text) {
      byte = random() % 16 == 0 ? static_cast<char>(random() % 256)
                                : alphabet[random() % alphabet.size()];
    }
    ASSERT_EQ(testing::literal_normalise(text), normalise_text(text)) << "text: [" << text << "]";
  }
}

}  // namespace
}  // namespace lexomat
