#include "runtime/tables/memo_file.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/files/file_size_limit.h"
#include "runtime/tables/memo_reading.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_memo;

using testing::read_bytes;
using testing::ScratchDirectory;
using testing::write_bytes;

std::uint32_t next_free(const std::string& bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(i));
  return value;
}

// A text of `length` bytes that shows where each byte came from.
std::string sample(std::size_t length, char first = 'a') {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 23);
  return text;
}

TEST(MemoFile, NewFileIsItsFourHeaderBytes) {
  ScratchDirectory dir;
  MemoFile::create("title.dbt").close();
  EXPECT_EQ(std::string("\x01\0\0\0", 4), read_bytes("title.dbt"));
}

// Every length around the block edges: written as new texts one after another, read back whole,
// each starting where the one before left the next free block.
TEST(MemoFile, TextsOfEveryLengthReadBack) {
  ScratchDirectory dir;
  MemoFile memo = MemoFile::create("title.dbt");
  std::vector<std::uint32_t> blocks;
  std::uint32_t expected_block = 1;
  for (std::size_t length = 1; length <= 1100; ++length) {
    std::uint32_t block = memo.write(0, sample(length));
    ASSERT_EQ(expected_block, block) << length;
    blocks.push_back(block);
    expected_block = block + static_cast<std::uint32_t>(length / 512) + 1;
  }
  memo.close();
  std::string bytes = read_bytes("title.dbt");
  EXPECT_EQ(expected_block, next_free(bytes));
  // The file ends right after the last end byte.
  EXPECT_EQ(512u * blocks.back() + 1100 + 1, bytes.size());

  MemoFile reopened = MemoFile::open("title.dbt");
  for (std::size_t length = 1; length <= 1100; ++length) {
    ASSERT_EQ(sample(length), read_memo(reopened, blocks[length - 1])) << length;
  }
}

TEST(MemoFile, RewriteStaysInPlaceWhileTheTextFits) {
  ScratchDirectory dir;
  MemoFile memo = MemoFile::create("title.dbt");
  ASSERT_EQ(1u, memo.write(0, sample(511)));  // one block: 511 bytes and the end byte
  ASSERT_EQ(2u, memo.write(0, "other"));
  EXPECT_EQ(1u, memo.write(1, sample(300, 'A')));
  memo.close();
  std::string bytes = read_bytes("title.dbt");
  // In place: the new text, one end byte, and the old text's remaining bytes untouched.
  EXPECT_EQ(sample(300, 'A') + "\x1a" + sample(511).substr(301) + "\x1a", bytes.substr(512, 512));
  EXPECT_EQ(3u, next_free(bytes));

  memo = MemoFile::open("title.dbt");
  EXPECT_EQ(3u, memo.write(1, sample(512)));  // 512 bytes and the end byte need two blocks
  EXPECT_EQ(sample(512), read_memo(memo, 3));
  EXPECT_EQ("other", read_memo(memo, 2));
  memo.close();
  EXPECT_EQ(5u, next_free(read_bytes("title.dbt")));
}

// The capacity runs up to the block of the FIRST end byte, even when the text went on after it.
TEST(MemoFile, CapacityEndsAtTheFirstEndByte) {
  ScratchDirectory dir;
  {
    MemoFile memo = MemoFile::create("title.dbt");
    std::string text = sample(1200);
    text[10] = 0x1A;
    ASSERT_EQ(1u, memo.write(0, text));
    ASSERT_EQ(4u, memo.write(0, "next"));
    memo.close();
  }
  MemoFile memo = MemoFile::open("title.dbt");
  EXPECT_EQ(sample(10), read_memo(memo, 1));
  EXPECT_EQ(1u, memo.write(1, sample(511)));
  EXPECT_EQ(5u, memo.write(1, sample(600)));
  EXPECT_EQ("next", read_memo(memo, 4));
}

TEST(MemoFile, EmptyTexts) {
  ScratchDirectory dir;
  MemoFile memo = MemoFile::create("title.dbt");
  EXPECT_EQ(0u, memo.write(0, ""));
  ASSERT_EQ(1u, memo.write(0, "abc"));
  EXPECT_EQ(1u, memo.write(1, ""));
  EXPECT_EQ("", read_memo(memo, 1));
  memo.close();
  EXPECT_EQ(std::string("\x1a"
                        "bc\x1a",
                        4),
            read_bytes("title.dbt").substr(512));
}

TEST(MemoFile, ReadStopsAtEndByteOrEndOfFileWithinTheLimit) {
  ScratchDirectory dir;
  MemoFile memo = MemoFile::create("title.dbt");
  const std::size_t kLimit = 3906 * 512;
  std::uint32_t longest = memo.write(0, std::string(kLimit - 1, 'x'));
  std::uint32_t too_long = memo.write(0, std::string(kLimit, 'y'));
  memo.close();
  memo = MemoFile::open("title.dbt");
  EXPECT_EQ(kLimit - 1, read_memo(memo, longest).value_or("").size());
  EXPECT_EQ(std::nullopt, read_memo(memo, too_long));
  EXPECT_EQ("", read_memo(memo, too_long + 5000));  // past the end of the file
  memo.close();

  // A text running to the end of the file without an end byte reads up to there.
  std::string bytes = read_bytes("title.dbt");
  write_bytes("cut.dbt", bytes.substr(0, 512 * too_long + 77));
  EXPECT_EQ(std::string(77, 'y'), read_memo(MemoFile::open("cut.dbt"), too_long));
}

// A next-free block that lags behind the file (left by another program) must not make a new text
// overwrite the texts stored there.
TEST(MemoFile, NewTextsNeverOverwriteTheFile) {
  ScratchDirectory dir;
  {
    MemoFile memo = MemoFile::create("title.dbt");
    memo.write(0, sample(700));
    memo.close();
  }
  std::string bytes = read_bytes("title.dbt");
  bytes[0] = 1;
  write_bytes("title.dbt", bytes);
  MemoFile memo = MemoFile::open("title.dbt");
  EXPECT_EQ(3u, memo.write(0, "new"));
  EXPECT_EQ(sample(700), read_memo(memo, 1));
}

// Texts that fill the disk part way, answered with Abort: the file ends after the last text
// that reached it whole, with the next free block just past it.
TEST(MemoFile, AbortAfterAFailedWriteKeepsTheWholeTextsOnly) {
  const struct {
    const char* when;
    int texts;  // of 1000 bytes: 4 MB of them go to disk while writing, fewer only at close
  } kCases[] = {{"at close", 50}, {"while writing", 5000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.when);
    ScratchDirectory dir;
    testing::ScriptedErrors errors({testing::ScriptedErrors::Choice::abort});
    {
      testing::FileSizeLimit full(20000);
      MemoFile memo = MemoFile::create("title.dbt");
      EXPECT_THROW(
          {
            for (int i = 0; i < c.texts; ++i) memo.write(0, sample(1000));
            memo.close();
          },
          RunAborted);
    }
    EXPECT_EQ(1u, errors.seen.size());
    const std::string bytes = read_bytes("title.dbt");
    ASSERT_LT(bytes.size(), 20000u);
    EXPECT_EQ((bytes.size() + 511) / 512, next_free(bytes));
    // Each text takes two blocks; the last one ends the file.
    EXPECT_EQ(1001u, (bytes.size() - 512) % 1024);
    MemoFile reopened = MemoFile::open("title.dbt");
    for (std::uint32_t block = 1; block * 512 < bytes.size(); block += 2)
      EXPECT_EQ(sample(1000), read_memo(reopened, block)) << block;
  }
}

}  // namespace
}  // namespace lexomat
