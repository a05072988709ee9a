#include "main/answers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace lexomat {
namespace {

TEST(WordListFileName, ReplacesEverythingAfterTheFirstPointByTxt) {
  const struct {
    std::string answer;
    std::string name;
  } kCases[] = {
      {"words", "words.txt"},   {"words.lst", "words.txt"}, {"my.words.txt", "my.txt"},
      {"words.", "words.txt"},  {"words.TXT", "words.txt"}, {"", ".txt"},
      {"words ", "words .txt"}, {" Words", " Words.txt"},   {"dir/words", "dir/words.txt"},
      {"../words", ".txt"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.name, word_list_file_name(c.answer)) << "answer \"" << c.answer << "\"";
  }
}

TEST(DocumentCount, ReadsTheNumberAtTheStartOfTheAnswer) {
  const struct {
    std::string answer;
    double count;
  } kCases[] = {
      {"3", 3},
      {" 3 ", 3},
      {"3 files", 3},
      {"2.7", 2.7},
      {"+4", 4},
      {"1e1", 10},
      {"", 0},
      {"0", 0},
      {"-2", -2},
      {"abc", 0},
      {"   ", 0},
      {"\t 5", 5},
      {"1e", 1},
      {"1e+", 1},
      {"2E-1", 0.2},
      {".5", 0},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {"- 3", 0},
      {"1,5", 1},
      {"0x10", 0},
      {"inf", 0},
      {"nan", 0},
      {"1e-999", 0},
      {"-0", 0},
      {"12abc", 12},
      {"3\t", 3},
      {"\n3", 0},
      // A point that no digit follows ends the number, and so does an "e" after it.
      {"1.e5", 1},
      {"2.E1", 2},
      {"-.5", 0},
      {"1.5e3", 1500},
      {"+2.5e+1", 25},
      {"1.2.3", 1.2},
      {"3e2.5", 300},
      {"4 e2", 4},
      {"00012", 12},
      {"-0.0e-5", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.count, document_count(c.answer)) << "answer \"" << c.answer << "\"";
  }
}

TEST(DocumentCount, HugeAnswersStayWithinWhatTheDocumentLoopCanTake) {
  EXPECT_EQ(kMaxDocumentCount, document_count("1e999"));
  EXPECT_EQ(kMaxDocumentCount, document_count("1e300"));
  EXPECT_EQ(kMaxDocumentCount, document_count(std::string(400, '9')));
  EXPECT_EQ(4294967294.0, document_count("4294967294"));
  // Too many digits before the point outweigh a negative exponent, and leading zeros after it
  // a positive one.
  EXPECT_EQ(kMaxDocumentCount, document_count("1" + std::string(400, '0') + "e-5"));
  EXPECT_EQ(0, document_count("0." + std::string(400, '0') + "1e5"));
  EXPECT_EQ(kMaxDocumentCount, document_count("1e99999999999999999999"));
  EXPECT_EQ(0, document_count("1e-99999999999999999999"));
  // A negative answer of any size gives no documents and stays finite.
  EXPECT_EQ(-std::numeric_limits<double>::max(), document_count("-1e999"));
  EXPECT_EQ(0, document_count("-1e-999"));
}

}  // namespace
}  // namespace lexomat
