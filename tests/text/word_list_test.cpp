/*
 * Tests how a word-list file is cut into lines and fixed-width fields, and how entries are
 * upper-cased and normalised. The split tests go through testing::split_import_lines, which feeds
 * a whole file to an ImportLineSplitter in one piece and collects each line its callback receives.
 * The piece test then feeds the same file in pieces of several sizes, calling finish at the end,
 * and expects the same lines. The entry tests pad each entry to the word width, as the fields in
 * the table are held.
 */
#include "text/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_texts.h"

namespace lexomat {
namespace {

// Pads with blanks up to `width` and also cuts anything longer, so the result always has exactly
// `width` bytes.
std::string field(std::string_view text, std::size_t width = kWordWidth) {
  std::string image(text);
  image.resize(width, ' ');
  return image;
}

// Also checks that every line's word and varname come out at their full fixed widths, whatever the
// line's length.
std::vector<std::string> words_of(std::string_view file_bytes) {
  std::vector<std::string> words;
  for (const ImportLine& line : testing::split_import_lines(file_bytes)) {
    EXPECT_EQ(kWordWidth, line.word.size());
    EXPECT_EQ(kVarnameWidth, line.varname.size());
    words.push_back(line.word);
  }
  return words;
}

TEST(SplitImportLines, OneEntryPerLineWithLineEndsStripped) {
  using Words = std::vector<std::string>;
  const Words apple_pear = {field("apple"), field("pear")};
  const struct {
    const char* name;
    std::string bytes;
    Words words;
  } kCases[] = {
      {"empty file", "", {}},
      {"LF", "apple\npear\n", apple_pear},
      {"CR LF", "apple\r\npear\r\n", apple_pear},
      {"last line without LF", "apple\npear", apple_pear},
      {"any mix of CR, LF and Ctrl-Z at the end", "apple\r\r\x1a\npear\x1a", apple_pear},
      {"empty lines give empty entries", "\n\r\nx\n", {field(""), field(""), field("x")}},
      {"a lone LF", "\n", {field("")}},
      {"CR and Ctrl-Z inside a line stay",
       "a\rb\x1a"
       "c\n",
       {field("a\rb\x1a"
              "c")}},
      {"CR-only line ends are one line", "apple\rpear\r", {field("apple\rpear")}},
      {"NUL ends the text", std::string("ab\0cd\nef", 8), {field("ab"), field("ef")}},
      {"blanks, tabs and high bytes stay", " a\tb\xef\xbb\xbf\n", {field(" a\tb\xef\xbb\xbf")}},
      {"upper case is not applied here", "Apple\n", {field("Apple")}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.words, words_of(c.bytes)) << c.name;
  }
}

// 1078 is the most bytes one piece takes, counting its line feed.
TEST(SplitImportLines, LongLinesAreTakenInPiecesOf1078Bytes) {
  const std::string letters(1078, 'a');
  // The line feed of a 1078-character line starts a second, empty, piece.
  EXPECT_EQ((std::vector<std::string>{field(letters), field("")}), words_of(letters + "\n"));
  // 1077 characters and their line feed fit one piece; 1078 without a line feed too.
  EXPECT_EQ(1u, testing::split_import_lines(letters.substr(1) + "\n").size());
  EXPECT_EQ(1u, testing::split_import_lines(letters).size());

  // Carriage returns alone do not end lines: 2200 bytes give pieces of 1078, 1078 and 44.
  std::string cr_lines;
  // Each "wordN\r" is 6 bytes, so 300 of them give 1800 and the 400 z's bring the total to 2200.
  // Cut at 1078, that leaves 1078, 1078 and 44.
  for (int i = 0; i < 300; ++i) cr_lines += "word" + std::to_string(i % 10) + "\r";
  cr_lines += std::string(400, 'z');
  ASSERT_EQ(2200u, cr_lines.size());
  const std::vector<std::string> pieces = words_of(cr_lines);
  ASSERT_EQ(3u, pieces.size());
  // Only the first 40 bytes of each piece reach the word field, so each expected word is the 40
  // bytes at that piece's start.
  EXPECT_EQ(cr_lines.substr(0, 40), pieces[0]);
  EXPECT_EQ(cr_lines.substr(1078, 40), pieces[1]);
  EXPECT_EQ(cr_lines.substr(2156, 40), pieces[2]);
}

TEST(SplitImportLines, CharactersBeyondTheWordGoToVarname) {
  // 40 bytes fill the word, the next 10 fill the varname, and "dropped" lies beyond both fields.
  const std::string line = std::string(40, 'w') + "0123456789" + "dropped";
  const std::vector<ImportLine> lines = testing::split_import_lines(line + "\r\n");
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(std::string(40, 'w'), lines[0].word);
  EXPECT_EQ("0123456789", lines[0].varname);
  // A varname shorter than its field is padded with blanks.
  EXPECT_EQ(field("abc", kVarnameWidth),
            testing::split_import_lines(std::string(40, 'w') + "abc")[0].varname);
}

// A file given in pieces, cut anywhere (inside a CR LF, a long line or its 1078-byte edge), splits
// into the lines of the whole file.
TEST(SplitImportLines, FileInPiecesSplitsAsTheWholeFile) {
  // Holds cuts on both sides of a CR LF, a line that just fits, one that needs a second piece, an
  // empty CR LF line, a line spread over several pieces, and a last line with no line feed.
  const std::string file = "one\r\ntwo\n" + std::string(1077, 'x') + "\n" + std::string(1078, 'y') +
                           "\n\r\n" + std::string(2500, 'z') + "last";
  auto words = [](const std::vector<ImportLine>& lines) {
    std::vector<std::string> result;
    // Joining the word and varname keeps both fields in the comparison.
    for (const ImportLine& line : lines) result.push_back(line.word + line.varname);
    return result;
  };
  const std::vector<std::string> expected = words(testing::split_import_lines(file));
  // The whole-file size feeds everything at once, so split_import_lines is compared with itself as
  // a baseline.
  for (std::size_t piece_size : {std::size_t{1}, std::size_t{7}, std::size_t{1078}, file.size()}) {
    std::vector<ImportLine> lines;
    ImportLineSplitter splitter([&lines](const ImportLine& line) { lines.push_back(line); });
    for (std::size_t at = 0; at < file.size(); at += piece_size) {
      splitter.feed(std::string_view(file).substr(at, piece_size));
    }
    // Without finish, the closing "last" line, which has no line feed, would never reach the
    // callback.
    splitter.finish();
    EXPECT_EQ(expected, words(lines)) << "pieces of " << piece_size;
  }
}

// Bytes above 127 and the characters next to A and Z in ASCII stay as they are.
TEST(UpperCaseLetters, ChangesOnlyAToZ) {
  std::string text = "az AZ 09 _{~ \xe9\xff `@[";
  upper_case_letters(text);
  EXPECT_EQ("AZ AZ 09 _{~ \xe9\xff `@[", text);
}

// In these cases too_short is expected only for entries that are one character before their
// trailing blanks, such as "A", "S", "~" and "[ ". The empty entry and the longer ones all expect
// false.
TEST(NormaliseEntry, CutsAtTheFirstNonLetterAndDropsSEndings) {
  const std::string letters45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS";
  const std::string letters39_s = std::string(38, 'X') + "S";
  const std::string letters40_s = std::string(39, 'X') + "S";
  const struct {
    std::string entry;  // already upper-cased, as in the table
    std::string word;
    bool too_short;
  } kCases[] = {
      {"APPLES", "APPLE", false},
      {"APPLE", "APPLE", false},
      {"GLASS", "GLA", false},
      {"AS", "A", false},
      {"A", "A", true},
      {"S", "", true},
      {"SS", "", false},
      {"S1", "", false},
      {"E-MAIL", "E", false},
      {"NEW YORK", "NEW", false},
      {"ROCK'N'ROLL", "ROCK", false},
      {"X1", "X", false},
      {"A1", "A", false},
      {"ABC\tDEF", "ABC", false},
      {"ABC\rDEF", "ABC", false},
      {"ABS\x7f", "AB", false},
      {"_ABC", "", false},
      {"`ABC", "", false},
      {"~", "", true},
      {"[ ", "", true},
      {letters45.substr(0, 40), letters45.substr(0, 40), false},
      {letters39_s, std::string(38, 'X'), false},
      {letters40_s, letters40_s, false},
      {std::string(40, 'S'), std::string(40, 'S'), false},
      // Entries that do not begin with a character of code 65 to 126 stay as they are.
      {"3D", "3D", false},
      {" APPLES", " APPLES", false},
      {"\tAPPLES", "\tAPPLES", false},
      {"\xef\xbb\xbf"
       "APPLES",
       "\xef\xbb\xbf"
       "APPLES",
       false},
      {"\x7f"
       "ABS",
       "\x7f"
       "ABS",
       false},
      {"@S", "@S", false},
      {"", "", false},
  };
  for (const auto& c : kCases) {
    const NormalisedEntry entry = normalise_entry(field(c.entry));
    EXPECT_EQ(field(c.word), entry.word) << "entry \"" << c.entry << "\"";
    EXPECT_EQ(c.too_short, entry.too_short) << "entry \"" << c.entry << "\"";
  }
}

}  // namespace
}  // namespace lexomat
