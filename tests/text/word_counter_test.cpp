#include "text/word_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "literal_rules.h"

namespace lexomat {
namespace {

using namespace std::string_literals;

std::size_t count_one(std::string_view word_field, std::string_view framed_text) {
  WordCounter counter({search_string(word_field)});
  std::vector<std::size_t> counts;
  counter.count(framed_text, counts);
  return counts.at(0);
}

TEST(WordCounter, CountsWordsFramedByBlanks) {
  // The texts are framed normalised texts, as the counting sees them.
  const struct {
    const char* word;
    const char* text;
    std::size_t expected;
  } kCases[] = {
      {"A", "  A A  ", 2},   // occurrences share the blank between them
      {"A", "  AA A  ", 1},  // AA is another word
      {"A", "  AAA  ", 0},
      {"CAT", "  CAT  DOG  ", 1},
      {"DOG", "  CAT  DOG  ", 1},
      {"CAT", "  CATEGORY  ", 0},
      {"FIRST", "  FIRST B LAST  ", 1},
      {"LAST", "  FIRST B LAST  ", 1},
      {"A   ", "  A A  ", 2},           // the WORD field's trailing blanks are not searched
      {"  X", "  X  X   X    X  ", 2},  // needs three blanks before X
      {"cat", "  CAT  ", 0},            // exact bytes, no case folding
      {"A", "", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, count_one(c.word, c.text)) << c.word << " in [" << c.text << "]";
  }
}

TEST(WordCounter, StoreTestNeedsAFirstByteAboveBlank) {
  EXPECT_TRUE(count_is_stored("CAT"));
  EXPECT_TRUE(count_is_stored("  X    "));
  EXPECT_TRUE(count_is_stored("!"));
  EXPECT_TRUE(count_is_stored("\xE9T\xC9"));  // bytes above 127 count as unsigned
  EXPECT_FALSE(count_is_stored(""));
  EXPECT_FALSE(count_is_stored("     "));
  EXPECT_FALSE(count_is_stored("\tTAB"));
  EXPECT_FALSE(count_is_stored("  \x01X"));
}

TEST(WordCounter, SearchStringFramesTheWordWithoutItsTrailingBlanks) {
  EXPECT_EQ(" CAT ", search_string("CAT                 "));
  EXPECT_EQ("   X ", search_string("  X"));
  EXPECT_EQ("  ", search_string("    "));
  EXPECT_EQ(" A&B ", search_string("A&B"));  // "&" is taken literally
}

TEST(WordCounter, EmptySearchStringCountsZero) {
  WordCounter counter({"", " A "});
  std::vector<std::size_t> counts;
  counter.count("  A A  ", counts);
  EXPECT_EQ((std::vector<std::size_t>{0, 2}), counts);
}

// counted() names exactly the search strings whose count is nonzero, each once.
void expect_counted_lists_the_nonzero_counts(const WordCounter& counter,
                                             const std::vector<std::size_t>& counts) {
  std::vector<std::uint32_t> listed = counter.counted();
  std::sort(listed.begin(), listed.end());
  std::vector<std::uint32_t> nonzero;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] != 0) nonzero.push_back(static_cast<std::uint32_t>(k));
  }
  ASSERT_EQ(nonzero, listed);
}

TEST(WordCounter, AgreesWithSearchAndCutOnRandomTextsAndWordSets) {
  const std::string alphabet = "  AB\t\xE9";
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  auto random_string = [&](int max_length, bool blanks) {
    std::string s;
    for (int i = std::uniform_int_distribution<int>(0, max_length)(random); i > 0; --i) {
      char c = alphabet[pick(random)];
      s.push_back(!blanks && c == ' ' ? 'A' : c);
    }
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    // Short words over a tiny alphabet: many share prefixes and suffixes, overlap, repeat, or
    // hold inner and leading blanks. Every other round has words without blanks and longer
    // texts: all of them are counted by tokens.
    bool word_blanks = round % 2 == 0;
    std::vector<std::string> searches;
    for (int k = std::uniform_int_distribution<int>(1, 12)(random); k > 0; --k) {
      searches.push_back(search_string(random_string(4, word_blanks)));
    }
    std::string text = " " + random_string(word_blanks ? 60 : 300, true) + " ";
    WordCounter counter(searches);
    std::vector<std::size_t> counts;
    counter.count(text, counts);
    ASSERT_EQ(searches.size(), counts.size());
    for (std::size_t k = 0; k < searches.size(); ++k) {
      ASSERT_EQ(testing::literal_count(text, searches[k]), counts[k])
          << "[" << searches[k] << "] in [" << text << "]";
    }
    expect_counted_lists_the_nonzero_counts(counter, counts);
  }
}

// Word lists and texts built to meet the token counting's edges: words of the lengths around its
// eight- and sixteen-byte keys, words that are prefixes, suffixes or near copies of others, words
// listed twice, bytes above 127 and control bytes (NUL too) inside words, tokens glued into long
// ones across the 64-byte blocks, texts without blanks and tokens at the very start and end. Some
// lists also hold search strings only the automaton takes: the two counters share one list.
TEST(WordCounter, TokensAgreeWithSearchAndCutAtTheirEdges) {
  const std::string alphabet("AB\xE9\x01\0", 5);
  std::mt19937 random(11);
  auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  auto random_word = [&](std::size_t length) {
    std::string word;
    for (std::size_t i = 0; i < length; ++i) word.push_back(alphabet[below(alphabet.size())]);
    return word;
  };
  const std::size_t kLengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 40, 64, 65};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> words;
    for (std::size_t k = 1 + below(8); k > 0; --k)
      words.push_back(random_word(kLengths[below(11)]));
    std::vector<std::string> variants = words;
    for (const std::string& word : words) {
      variants.push_back(word + alphabet[below(alphabet.size())]);
      if (word.size() > 1) {
        variants.push_back(word.substr(0, word.size() - 1));
        variants.push_back(word.substr(1));
        std::string changed = word;
        changed[below(word.size())] ^= 1;
        variants.push_back(changed);
      }
    }
    std::vector<std::string> searches;
    for (std::size_t k = 1 + below(10); k > 0; --k) {
      searches.push_back(search_string(variants[below(variants.size())]));
    }
    if (round % 5 == 0) searches.push_back(" " + words[0] + " " + words.back() + " ");
    if (round % 7 == 0) searches.push_back("");
    if (round % 11 == 0) searches.push_back("  ");

    std::string text;
    const bool no_blanks = round % 13 == 0;
    for (std::size_t pieces = below(60); pieces > 0; --pieces) {
      text += variants[below(variants.size())];
      if (!no_blanks) text.append(below(4), ' ');  // none glues two tokens into one
    }
    WordCounter counter(searches);
    std::vector<std::size_t> counts;
    counter.count(text, counts);
    ASSERT_EQ(searches.size(), counts.size());
    for (std::size_t k = 0; k < searches.size(); ++k) {
      const std::size_t expected =
          searches[k].empty() ? 0 : testing::literal_count(text, searches[k]);
      ASSERT_EQ(expected, counts[k]) << "round " << round << ", search string " << k;
    }
    expect_counted_lists_the_nonzero_counts(counter, counts);
  }
}

TEST(WordCounter, ReusedAcrossTextsStartsAfresh) {
  WordCounter counter({" A ", " B "});
  std::vector<std::size_t> counts;
  counter.count("  A A B  ", counts);
  EXPECT_EQ((std::vector<std::size_t>{2, 1}), counts);
  counter.count("  B  ", counts);
  EXPECT_EQ((std::vector<std::size_t>{0, 1}), counts);
}

}  // namespace
}  // namespace lexomat
