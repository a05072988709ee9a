/*
 * Checks that a key index orders records by their 40-byte keys compared as unsigned bytes, with
 * ties broken by record number. It also checks that a table with an open index moves and skips in
 * that order and writes it to a file of a fixed header plus one 44-byte entry per record. The
 * index keeps up through marks, packing and appends until it is closed.
 */
#include "runtime/key_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;

// Pads with blanks to the 40-character key width; a longer word would be cut to 40.
std::string key(std::string word) {
  word.resize(40, ' ');
  return word;
}

// The word table's keys: all 40 characters, unsigned bytes, equal keys by record number.
const std::vector<std::string> kWords = {
    key("AB"),
    key("a"),
    key("A"),
    key("\x80"
        "X"),
    key("Z"),
    key("AB"),
    key(""),
    key("9"),
    key("A\xff"),
    key("A"),
};
// Record numbers count from 1. The all-blank key of record 7 sorts first, and blanks sort below
// letters, so "A" (3, 10) comes before "AB" (1, 6), which comes before "A\xff" (9). The 0x80 key
// of record 4 sorts last because bytes compare unsigned.
const std::vector<std::uint32_t> kOrder = {7, 8, 3, 10, 1, 6, 9, 5, 2, 4};

TEST(KeyIndex, OrdersByUnsignedBytesThenRecordNumber) {
  std::string keys;
  for (const std::string& word : kWords) keys += word;
  KeyIndex index(0, 40, keys);
  ASSERT_EQ(kWords.size(), index.size());
  for (std::uint32_t position = 0; position < index.size(); ++position) {
    EXPECT_EQ(kOrder[position], index.record_at(position)) << position;
    EXPECT_EQ(position, index.position_of(kOrder[position]));
  }
}

Table word_table() {
  Table words = Table::create("words", {{"WORD", 'C', 40, 0}, {"varname", 'C', 10, 0}});
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    words.append_blank();
    words.put_text(0, kWords[i]);
    words.put_text(1, "v" + std::to_string(i + 1));
  }
  return words;
}

std::vector<std::uint32_t> visit(Table& table) {
  std::vector<std::uint32_t> records;
  for (table.go_top(); !table.eof(); table.skip()) records.push_back(table.record_number());
  return records;
}

TEST(KeyIndex, ControlsTheTableOrderWhileOpen) {
  ScratchDirectory dir;
  Table words = word_table();
  words.go_to(3);
  words.mark_deleted();  // marked records keep their place in the index
  words.create_index("word", 0);
  // Creating the index moves to the top of the new order.
  EXPECT_EQ(7u, words.record_number());
  EXPECT_EQ(kOrder, visit(words));
  words.go_bottom();
  EXPECT_EQ(4u, words.record_number());
  words.go_to(6);  // skipping goes on from the record's place in the index
  words.skip();
  EXPECT_EQ(9u, words.record_number());

  std::string file = read_bytes("word.ntx");
  // Each entry holds four bytes and then the 40-byte key, and the first entry holds the lowest
  // key, the blank one of record 7.
  ASSERT_EQ(KeyIndex::kFileHeaderSize + kWords.size() * 44, file.size());
  EXPECT_EQ("LXNTX001", file.substr(0, 8));
  EXPECT_EQ(key(""), file.substr(KeyIndex::kFileHeaderSize + 4, 40));

  words.close_index();
  // Closing keeps the current record and leaves the file on disk, and skipping goes back to
  // record-number order.
  EXPECT_EQ(9u, words.record_number());
  EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), visit(words));
  EXPECT_TRUE(std::filesystem::exists("word.ntx"));
}

TEST(KeyIndex, PackAndAppendKeepTheIndexCurrent) {
  ScratchDirectory dir;
  Table words = word_table();
  words.create_index("word", 0);
  // Mark every record but the first of each group of equal words, in index order.
  std::string previous;
  // In index order this marks record 10 (after 3) and record 6 (after 1).
  for (words.go_top(); !words.eof(); words.skip()) {
    if (words.text(0) == previous) words.mark_deleted();
    previous = words.text(0);
  }
  // Packing drops records 6 and 10 and renumbers the rest, so former 7, 8 and 9 become 6, 7 and 8.
  // The varnames show that the order survives and that the file shrinks to eight entries.
  words.pack();
  EXPECT_EQ(8u, words.record_count());
  std::vector<std::string> varnames;
  for (words.go_top(); !words.eof(); words.skip()) varnames.push_back(words.text(1).substr(0, 3));
  EXPECT_EQ((std::vector<std::string>{"v7 ", "v8 ", "v3 ", "v1 ", "v9 ", "v5 ", "v2 ", "v4 "}),
            varnames);
  EXPECT_EQ(KeyIndex::kFileHeaderSize + 8 * 44, read_bytes("word.ntx").size());

  // A record appended while the index is open takes its place in the order.
  words.append_blank();
  words.put_text(0, "B");
  // The new record 9, key "B", sorts after "A\xff" (now 8) and before "Z" (5), so the index
  // follows a put_text made after append_blank.
  EXPECT_EQ((std::vector<std::uint32_t>{6, 7, 3, 1, 8, 9, 5, 2, 4}), visit(words));
}

}  // namespace
}  // namespace lexomat
