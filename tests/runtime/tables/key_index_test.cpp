#include "runtime/tables/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/file_size_limit.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;

template <typename Action>
std::string read_bytes_after(Action action) {
  action();
  return read_bytes("word.ntx");
}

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
const std::vector<std::uint32_t> kOrder = {7, 8, 3, 10, 1, 6, 9, 5, 2, 4};

std::vector<std::uint32_t> index_order(KeyIndex& index) {
  std::vector<std::uint32_t> records;
  for (std::uint32_t position = 0; position < index.size(); ++position) {
    records.push_back(index.record_at(position));
  }
  return records;
}

KeyIndex build(const std::vector<std::string>& keys, std::size_t run_bytes) {
  return KeyIndex::build(
      "word.ntx", 0, 40, static_cast<std::uint32_t>(keys.size()),
      [&keys](std::uint32_t record) { return std::string_view(keys.at(record - 1)); }, run_bytes);
}

TEST(KeyIndex, OrdersByUnsignedBytesThenRecordNumber) {
  ScratchDirectory dir;
  KeyIndex index = build(kWords, KeyIndex::kRunBytes);
  EXPECT_EQ(kOrder, index_order(index));
  for (std::uint32_t position = 0; position < index.size(); ++position) {
    EXPECT_EQ(position, index.position_of(kOrder[position], kWords[kOrder[position] - 1]));
  }
}

// Keys sorted in many small runs and merged in several passes give the order (and the file) of
// one sort in memory.
TEST(KeyIndex, RunsMergedInPassesGiveTheSameOrder) {
  ScratchDirectory dir;
  std::vector<std::string> keys;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    keys.push_back(kWords[(seed >> 16) % kWords.size()]);  // many equal keys
  }
  std::vector<std::uint32_t> expected(keys.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
  std::stable_sort(expected.begin(), expected.end(), [&keys](std::uint32_t a, std::uint32_t b) {
    return std::memcmp(keys[a - 1].data(), keys[b - 1].data(), 40) < 0;
  });
  const std::string in_memory = read_bytes_after([&] { build(keys, KeyIndex::kRunBytes); });
  for (std::size_t run_bytes : {std::size_t{44}, std::size_t{44 * 5}, std::size_t{44 * 100}}) {
    KeyIndex index = build(keys, run_bytes);
    EXPECT_EQ(expected, index_order(index)) << run_bytes;
    EXPECT_EQ(in_memory, read_bytes("word.ntx")) << run_bytes;
    for (std::uint32_t position : {0u, 1u, 1499u, 2999u}) {
      const std::uint32_t record = expected[position];
      EXPECT_EQ(position, index.position_of(record, keys[record - 1]));
    }
  }
}

// A full disk while the index is made, answered with Abort, leaves no index file: whether the
// sorted runs, a merge pass or the index itself hit it.
TEST(KeyIndex, AbortAtAFullDiskLeavesNoIndex) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i)
    keys.push_back(kWords[static_cast<std::size_t>(i * 7) % kWords.size()]);
  const struct {
    const char* where;
    std::size_t run_bytes;
    rlim_t limit;  // every file holds 3000 entries of 44 bytes, 132,000 bytes
  } kCases[] = {{"index", KeyIndex::kRunBytes, 100000},
                {"runs", 44 * 5, 50000},
                {"merge pass", 44 * 5, 140000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.where);
    ScratchDirectory dir;
    testing::ScriptedErrors errors({testing::ScriptedErrors::Choice::abort});
    {
      testing::FileSizeLimit full(c.limit);
      EXPECT_THROW(build(keys, c.run_bytes), RunAborted);
    }
    EXPECT_EQ(1u, errors.seen.size());
    EXPECT_FALSE(std::filesystem::exists("word.ntx"));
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
  EXPECT_EQ(7u, words.record_number());
  EXPECT_EQ(kOrder, visit(words));
  words.go_bottom();
  EXPECT_EQ(4u, words.record_number());
  words.go_to(6);  // skipping goes on from the record's place in the index
  words.skip();
  EXPECT_EQ(9u, words.record_number());

  std::string file = read_bytes("word.ntx");
  ASSERT_EQ(KeyIndex::kFileHeaderSize + kWords.size() * 44, file.size());
  EXPECT_EQ("LXNTX001", file.substr(0, 8));
  EXPECT_EQ(key(""), file.substr(KeyIndex::kFileHeaderSize + 4, 40));

  words.close_index();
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
  for (words.go_top(); !words.eof(); words.skip()) {
    if (words.text(0) == previous) words.mark_deleted();
    previous = words.text(0);
  }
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
  EXPECT_EQ((std::vector<std::uint32_t>{6, 7, 3, 1, 8, 9, 5, 2, 4}), visit(words));
}

}  // namespace
}  // namespace lexomat
