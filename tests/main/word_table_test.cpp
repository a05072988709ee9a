/*
 * Tests the two word-table steps. build_word_table_structure makes wftemp1 and an empty words
 * table anew. build_word_table then imports a word list: it normalises each line, names the
 * varname after the line number, drops later duplicates and the empty-word cases, and keeps at
 * most 1024 words, warning once on the console when more come. build() runs both steps in that
 * order and reads words.dbf back through word_table(). word_table() also checks that no record is
 * left marked deleted and that every WORD is 40 characters wide.
 */
#include "main/word_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using lexomat::testing::read_bytes;
using lexomat::testing::ScratchDirectory;
using lexomat::testing::ScriptedErrors;
using lexomat::testing::StringConsole;
using lexomat::testing::write_bytes;

// The defaulted == lets EXPECT_EQ compare whole vectors, and operator<< prints a mismatch.
struct Word {
  std::string word;  // without its trailing blanks
  std::string varname;
  bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << "{\"" << w.word << "\", " << w.varname << "}";
}

// An all-blank text gives "", since npos + 1 wraps to 0 and everything is erased.
std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The records of words.dbf in record order; none of them may still be marked.
std::vector<Word> word_table() {
  Table words = Table::open("words");
  const int word = words.require_field("WORD");
  const int varname = words.require_field("VARNAME");
  std::vector<Word> records;
  for (words.go_top(); !words.eof(); words.skip()) {
    EXPECT_FALSE(words.is_deleted()) << "record " << words.record_number();
    EXPECT_EQ(40u, words.text(word).size());
    records.push_back(
        {without_trailing_blanks(words.text(word)), without_trailing_blanks(words.text(varname))});
  }
  words.close();
  return records;
}

class WordTableTest : public ::testing::Test {
 protected:
  // Runs both word-table steps on a word list with these bytes.
  std::vector<Word> build(std::string_view list_bytes) {
    write_bytes("words.txt", list_bytes);
    build_word_table_structure();
    build_word_table("words.txt");
    return word_table();
  }

  ScratchDirectory directory_;
  // One key is queued for a prompt; tests that expect no prompt check that it is still unread.
  StringConsole console_{"k"};
  ScriptedErrors errors_;
};

// line_end goes after every entry, the last one included.
std::string lines(const std::vector<std::string>& entries, std::string_view line_end = "\n") {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry + std::string(line_end);
  return bytes;
}

TEST_F(WordTableTest, KeepsTheFirstLineOfEveryDistinctWord) {
  const std::vector<std::string> example = {"apples", "Apple",    "",   "as",    "a",
                                            "glass",  "New York", "3d", "APPLES"};
  EXPECT_EQ(
      (std::vector<Word>{{"APPLE", "v1"}, {"A", "v4"}, {"GLA", "v6"}, {"NEW", "v7"}, {"3D", "v8"}}),
      build(lines(example)));
  EXPECT_TRUE(std::filesystem::exists("word.ntx"));

  // With "a" before "as" the group of A begins with the record the length test marked.
  std::vector<std::string> swapped = example;
  std::swap(swapped[3], swapped[4]);
  EXPECT_EQ((std::vector<Word>{{"APPLE", "v1"}, {"GLA", "v6"}, {"NEW", "v7"}, {"3D", "v8"}}),
            build(lines(swapped)));
  EXPECT_TRUE(errors_.seen.empty());
  EXPECT_EQ("", console_.output());
}

TEST_F(WordTableTest, LineEndsDoNotChangeTheTable) {
  const std::vector<std::string> entries = {"apples", "", "glass", "rock'n'roll"};
  build(lines(entries, "\n"));
  const std::string with_lf = read_bytes("words.dbf");
  build(lines(entries, "\r\n"));
  EXPECT_EQ(with_lf, read_bytes("words.dbf"));
  // A last line without its line feed is imported like the others.
  std::string last_unended = lines(entries, "\r\n");
  // Removes the final CR LF.
  last_unended.erase(last_unended.size() - 2);
  build(last_unended);
  EXPECT_EQ(with_lf, read_bytes("words.dbf"));
  // The empty second line is dropped, so glass keeps its line number and becomes v3.
  EXPECT_EQ((std::vector<Word>{{"APPLE", "v1"}, {"GLA", "v3"}, {"ROCK", "v4"}}), word_table());
}

TEST_F(WordTableTest, EntriesAsTheyAreNormalised) {
  const std::string letters45 = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs";
  const std::string letters40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Word> words;
  } kCases[] = {
      {"only the first 40 letters count, and a final S in them stays",
       letters45 + "\n" + std::string(38, 'x') + "s\n" + std::string(39, 'y') + "s\n",
       {{letters40.substr(0, 40), "v1"},
        {std::string(38, 'X'), "v2"},
        {std::string(39, 'Y') + "S", "v3"}}},
      {"the cut",
       "e-mail\nrock'n'roll\nx1\nNew York\n",
       {{"E", "v1"}, {"ROCK", "v2"}, {"X", "v3"}, {"NEW", "v4"}}},
      {"entries not beginning with a letter are only upper-cased",
       " apples\napples\n3ds\n\xef\xbb\xbfglass\n",
       {{" APPLES", "v1"}, {"APPLE", "v2"}, {"3DS", "v3"}, {"\xef\xbb\xbfGLASS", "v4"}}},
      {"a leading punctuation character of code 91 to 96 leaves the empty word",
       "_abc\nb\n",
       {{"", "v1"}}},
      {"the earliest empty word decides: ss stays", "ss\nS1\n\n", {{"", "v1"}}},
      {"the earliest empty word decides: an empty line drops all", "\nss\n", {}},
      {"the earliest empty word decides: blanks drop all", "   \nss\n", {}},
      {"the earliest empty word decides: S drops all", "S\nss\n_x\n", {}},
      {"different spellings are one word",
       "Apple\nAPPLE\napple\npear\n",
       {{"APPLE", "v1"}, {"PEAR", "v4"}}},
      {"a 1078-character line and its line feed give two lines",
       std::string(1078, 'q') + "\nnext\n",
       {{std::string(40, 'Q'), "v1"}, {"NEXT", "v3"}}},
      {"carriage returns alone do not end a line", "apples\rpears\r", {{"APPLE", "v1"}}},
      {"an empty file", "", {}},
  };
  // In the 1078-character case, the long line counts as two lines, so "next" is named v3.
  for (const auto& c : kCases) {
    EXPECT_EQ(c.words, build(c.bytes)) << c.name;
  }
  EXPECT_EQ("", console_.output());
}

// A word of letters other than S for every number, each one different.
std::string distinct_word(int number) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRTUVWXYZ";
  std::string word = "W";
  for (int rest = number; rest > 0 || word.size() < 4; rest /= 25) word += kLetters[rest % 25];
  return word;
}

std::vector<std::string> distinct_words(int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(distinct_word(i));
  return words;
}

// 1025 lines with one duplicate leave exactly 1024 words, so the limit is not reached and no
// warning or key is taken.
TEST_F(WordTableTest, CountsTheLimitAfterDuplicatesAreDropped) {
  std::vector<std::string> entries = distinct_words(1024);
  entries.push_back(entries[5]);
  const std::vector<Word> table = build(lines(entries));
  ASSERT_EQ(1024u, table.size());
  EXPECT_EQ((Word{entries[1023], "v1024"}), table.back());
  EXPECT_EQ("", console_.output());
  // No key was taken.
  EXPECT_EQ("k", console_.console().accept(""));
}

// With 1025 distinct words, the warning is shown once and takes one key from "kafter\n", leaving
// "after".
TEST(WordTableLimit, WarnsOnceAndKeepsTheFirst1024Words) {
  ScratchDirectory directory;
  StringConsole console("kafter\n");
  ScriptedErrors errors;
  const std::vector<std::string> entries = distinct_words(1025);
  write_bytes("words.txt", lines(entries));
  build_word_table_structure();
  build_word_table("words.txt");

  EXPECT_EQ(
      "\n"
      "\nOnly the first 1024 words will be included. "
      "\nIf you want to escape, use Ctrl-Alt-C.     "
      "\n"
      "\nPress any key to continue ... ",
      console.output());
  EXPECT_EQ("after", console.console().accept(""));  // exactly one key was taken
  const std::vector<Word> table = word_table();
  ASSERT_EQ(1024u, table.size());
  EXPECT_EQ((Word{entries[0], "v1"}), table.front());
  EXPECT_EQ((Word{entries[1023], "v1024"}), table.back());
  EXPECT_TRUE(errors.seen.empty());
}

TEST_F(WordTableTest, AMissingWordListIsReportedAndLeavesTheTableEmpty) {
  build_word_table_structure();
  // The blanks around the name are trimmed before it is opened and reported.
  build_word_table(" nothere.txt ");
  ASSERT_EQ(1u, errors_.seen.size());
  EXPECT_EQ(101, errors_.seen[0].number);
  EXPECT_EQ("I/O", errors_.seen[0].error_class);
  EXPECT_EQ((std::vector<std::string>{"file open error", "file 'nothere.txt'"}),
            errors_.seen[0].description);
  EXPECT_TRUE(word_table().empty());

  // A directory of the name cannot be opened either.
  std::filesystem::create_directory("dir.txt");
  build_word_table_structure();
  build_word_table("dir.txt");
  ASSERT_EQ(2u, errors_.seen.size());
  EXPECT_EQ("file 'dir.txt'", errors_.seen[1].description.at(1));
  EXPECT_TRUE(word_table().empty());
  EXPECT_EQ("", console_.output());
}

// ".txt" is added only when the name has no extension. A name that starts with a dot counts as
// having none, so ".txt" becomes ".txt.txt", and a dot in a directory name does not count.
TEST_F(WordTableTest, ImportFileName) {
  std::filesystem::create_directories("sub.d");
  const struct {
    std::string v1;
    std::string file;
  } kCases[] = {
      {"  list.txt  ", "list.txt"},     {"list", "list.txt"},
      {"my list.txt", "my list.txt"},   {".txt", ".txt.txt"},
      {"sub.d/list", "sub.d/list.txt"}, {"sub.d/list.dat", "sub.d/list.dat"},
      {"./sub.d/x", "./sub.d/x.txt"},
  };
  for (const auto& c : kCases) {
    write_bytes(c.file, "cats\n");
    build_word_table_structure();
    build_word_table(c.v1);
    EXPECT_EQ((std::vector<Word>{{"CAT", "v1"}}), word_table()) << "v1 \"" << c.v1 << "\"";
    std::filesystem::remove(c.file);
  }
  EXPECT_TRUE(errors_.seen.empty());
}

TEST_F(WordTableTest, StructureStepMakesTheEmptyWordTableAnew) {
  write_bytes("wftemp7.dbf", "stale");
  write_bytes("wftemp.txt", "not a table");
  // Running build first fills words.dbf, so the structure step below has to empty it.
  build(lines({"old", "words"}));
  build_word_table_structure();

  // The structure step removes wftemp7.dbf but leaves wftemp.txt, which is no table file.
  EXPECT_FALSE(std::filesystem::exists("wftemp7.dbf"));
  EXPECT_TRUE(std::filesystem::exists("wftemp.txt"));
  // The 97 bytes checked next are the 32-byte header, one 32-byte descriptor for each of the two
  // fields, and one terminator byte.
  EXPECT_TRUE(word_table().empty());
  // A header of two fields and no records.
  EXPECT_EQ(97u, std::filesystem::file_size("words.dbf"));

  Table words = Table::open("words");
  ASSERT_EQ(2, words.field_count());
  EXPECT_EQ("WORD", words.field(0).name);
  EXPECT_EQ('C', words.field(0).type);
  EXPECT_EQ(40, words.field(0).width);
  EXPECT_EQ("VARNAME", words.field(1).name);
  EXPECT_EQ('C', words.field(1).type);
  EXPECT_EQ(10, words.field(1).width);
  words.close();

  Table structure = Table::open("wftemp1");
  ASSERT_EQ(2u, structure.record_count());
  const int decimals = structure.require_field("FIELD_DEC");
  // The image is the deletion mark, WORD padded to 10 characters, type C, length 40 in 3
  // characters and decimals 0 in 4.
  EXPECT_EQ(" WORD      C 40   0", std::string(structure.record_image()));
  structure.skip();
  // The decimals of the varname row are left blank.
  EXPECT_EQ("    ", structure.field_image(decimals));
  EXPECT_EQ(" varname   C 10    ", std::string(structure.record_image()));
  structure.close();
}

}  // namespace
}  // namespace lexomat
