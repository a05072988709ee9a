#include "main/answers.h"

#include <gtest/gtest.h>

#include <cmath>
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
      {"3", 3},   {" 3 ", 3},    {"3 files", 3}, {"2.7", 2.7},  {"+4", 4},   {"1e1", 10},
      {"", 0},    {"0", 0},      {"-2", -2},     {"abc", 0},    {"   ", 0},  {"\t 5", 5},
      {"1e", 1},  {"1e+", 1},    {"2E-1", 0.2},  {".5", 0.5},   {"5.", 5},   {".", 0},
      {"-", 0},   {"+", 0},      {"- 3", 0},     {"1,5", 1},    {"0x10", 0}, {"inf", 0},
      {"nan", 0}, {"1e-999", 0}, {"-0", 0},      {"12abc", 12}, {"3\t", 3},  {"\n3", 0},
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
  // A negative answer of any size gives no documents and stays finite.
  EXPECT_GT(0, document_count("-1e999"));
  EXPECT_TRUE(std::isfinite(document_count("-1e999")));
}

}  // namespace
}  // namespace lexomat
