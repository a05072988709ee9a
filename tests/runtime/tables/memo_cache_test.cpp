// Random histories of new texts, rewrites (in place and moved), reads of any block, texts given in
// pieces, flushes and reopenings, with texts up to 900 KB so that reads and rewrites cross the
// memo file's cache window and its pending bytes many times over. They are held against a plain
// model: the file's bytes in memory, each block rule applied to them directly, compared with the
// file read directly whenever the memo file is flushed or closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tables/dbf_format.h"
#include "runtime/tables/memo_file.h"
#include "runtime/tables/memo_reading.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::append_piece;
using testing::read_memo;

constexpr std::size_t kBlock = MemoFile::kBlockSize;
constexpr std::size_t kLongestText = 900 * 1024;

class MemoModel {
 public:
  MemoModel() : bytes_(MemoFile::kNextFreeSize, '\0') { set_next_free(1); }

  const std::string& bytes() const { return bytes_; }

  std::optional<std::string> read(std::uint32_t block) const {
    const std::size_t start = block * kBlock;
    if (start >= bytes_.size()) return std::string();
    const std::size_t available = bytes_.size() - start;
    const std::size_t searched = std::min(available, MemoFile::kReadLimit);
    const std::size_t end = bytes_.find(MemoFile::kTextEnd, start);
    if (end != std::string::npos && end - start < searched)
      return bytes_.substr(start, end - start);
    if (available < MemoFile::kReadLimit) return bytes_.substr(start);
    return std::nullopt;
  }

  std::uint32_t write(std::uint32_t old_block, std::string_view text) {
    if (old_block == 0 && text.empty()) return 0;
    if (old_block != 0) {
      // The old text's blocks run to the one holding its first end byte.
      const std::size_t start = old_block * kBlock;
      const std::size_t end = bytes_.find(MemoFile::kTextEnd, start);
      const std::size_t last_block_needed = text.size() / kBlock;
      if (end != std::string::npos && (end - start) / kBlock >= last_block_needed) {
        put(start, text);
        return old_block;
      }
    }
    const std::uint32_t block = next_free_;
    put(block * kBlock, text);
    set_next_free(static_cast<std::uint32_t>(block + text.size() / kBlock + 1));
    return block;
  }

 private:
  void put(std::size_t at, std::string_view text) {
    if (bytes_.size() < at + text.size() + 1) bytes_.resize(at + text.size() + 1, '\0');
    bytes_.replace(at, text.size(), text);
    bytes_[at + text.size()] = MemoFile::kTextEnd;
  }
  void set_next_free(std::uint32_t block) {
    next_free_ = block;
    dbf::put_u32(bytes_.data(), block);
  }

  std::string bytes_;
  std::uint32_t next_free_ = 1;
};

// Mostly short texts, some spanning many blocks, a few far longer than the cache window; any
// byte but the end byte, which now and then stands inside a text and so ends it early.
std::string random_text(std::mt19937& random, std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t at = 0; at < length; at += 4) {
    std::uint32_t bits = random();
    for (std::size_t k = at; k < std::min(at + 4, length); ++k, bits >>= 8) {
      text[k] = static_cast<char>(bits & 0xFF);
      if (text[k] == MemoFile::kTextEnd) text[k] = ' ';
    }
  }
  if (!text.empty() && random() % 20 == 0) text[random() % text.size()] = MemoFile::kTextEnd;
  return text;
}

std::size_t random_length(std::mt19937& random) {
  const unsigned pick = random() % 100;
  const std::size_t longest = pick < 60   ? 700
                              : pick < 85 ? 8 * kBlock
                              : pick < 97 ? 100000
                                          : kLongestText;
  return std::uniform_int_distribution<std::size_t>(0, longest)(random);
}

// A length near the old one, so that rewrites land on both sides of the in-place limit.
std::size_t nearby_length(std::mt19937& random, std::size_t old_length) {
  const long delta = std::uniform_int_distribution<long>(-700, 700)(random);
  return static_cast<std::size_t>(
      std::clamp<long>(static_cast<long>(old_length) + delta, 0, static_cast<long>(kLongestText)));
}

::testing::AssertionResult reads_alike(MemoFile& memo, const MemoModel& model,
                                       std::uint32_t block) {
  const std::optional<std::string> got = read_memo(memo, block);
  const std::optional<std::string> want = model.read(block);
  if (got == want) return ::testing::AssertionSuccess();
  auto describe = [](const std::optional<std::string>& text) {
    return text ? std::to_string(text->size()) + " bytes" : std::string("nothing");
  };
  std::size_t first_difference = 0;
  if (got && want) {
    first_difference = static_cast<std::size_t>(
        std::mismatch(got->begin(), got->end(), want->begin(), want->end()).first - got->begin());
  }
  return ::testing::AssertionFailure()
         << "block " << block << ": read " << describe(got) << ", model " << describe(want)
         << ", first difference at " << first_difference;
}

// The file in one read: these files run to megabytes and are read many times.
std::string whole_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(name)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

::testing::AssertionResult file_matches(const MemoModel& model) {
  const std::string file = whole_file("m.dbt");
  if (file == model.bytes()) return ::testing::AssertionSuccess();
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(file.begin(), file.end(), model.bytes().begin(), model.bytes().end()).first -
      file.begin());
  return ::testing::AssertionFailure() << "file " << file.size() << " bytes, model "
                                       << model.bytes().size() << ", first difference at " << at;
}

struct Record {
  std::uint32_t block = 0;
  std::size_t length = 0;  // of the text last stored
};

TEST(MemoCacheTest, RandomHistoriesReadAndWriteWhatAPlainModelDoes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    testing::ScratchDirectory scratch;
    std::mt19937 random(seed);
    MemoModel model;
    MemoFile memo = MemoFile::create("m.dbt");
    std::vector<Record> records;

    auto store = [&](Record& record, std::size_t length) {
      const std::string text = random_text(random, length);
      const std::uint32_t block = memo.write(record.block, text);
      ASSERT_EQ(model.write(record.block, text), block) << "was at " << record.block;
      record = {block, length};
    };

    for (int step = 0; step < 400; ++step) {
      const unsigned action = random() % 100;
      if (action < 25 || records.empty()) {
        records.emplace_back();
        ASSERT_NO_FATAL_FAILURE(store(records.back(), random_length(random)));
      } else if (action < 40) {
        Record& record = records[random() % records.size()];
        const std::size_t length =
            random() % 2 ? nearby_length(random, record.length) : random_length(random);
        ASSERT_NO_FATAL_FAILURE(store(record, length));
      } else if (action < 55) {
        // Records read, and some rewritten, one after another, as a table's texts are.
        std::size_t r = random() % records.size();
        for (int run = static_cast<int>(random() % 40); run >= 0 && r < records.size(); --run) {
          // Block 0 is the header, whose next-free block reaches the disk only at a flush.
          if (records[r].block != 0) {
            ASSERT_TRUE(reads_alike(memo, model, records[r].block));
          }
          if (random() % 3 == 0) {
            ASSERT_NO_FATAL_FAILURE(store(records[r], nearby_length(random, records[r].length)));
          }
          ++r;
        }
      } else if (action < 70) {
        // Any block, the middle of a text and past the end of the file included.
        const std::size_t blocks = model.bytes().size() / kBlock + 3;
        ASSERT_TRUE(reads_alike(memo, model, static_cast<std::uint32_t>(1 + random() % blocks)));
      } else if (action < 85) {
        // A new text in pieces, empty ones among them, some written into room larger than
        // them; now and then taken back.
        const std::string text = random_text(random, random_length(random));
        memo.begin_text();
        for (std::size_t at = 0; at < text.size();) {
          const std::size_t piece = std::min<std::size_t>(random() % 70000, text.size() - at);
          if (random() % 2 == 0) {
            append_piece(memo, std::string_view(text).substr(at, piece));
          } else {
            text.copy(memo.text_room(piece + random() % 600), piece, at);
            memo.extend_text(piece);
          }
          at += piece;
        }
        if (random() % 6 == 0) {
          memo.abandon_text();
        } else {
          const std::uint32_t block = memo.finish_text();
          ASSERT_EQ(model.write(0, text), block);
          if (block != 0) records.push_back({block, text.size()});
        }
      } else if (action < 95) {
        memo.flush();
        ASSERT_TRUE(file_matches(model));
      } else {
        memo.close();
        ASSERT_TRUE(file_matches(model));
        memo = MemoFile::open("m.dbt");
      }
    }
    memo.close();
    EXPECT_TRUE(file_matches(model));
  }
}

}  // namespace
}  // namespace lexomat
