// A whole run on the shipped demo corpus, with every table of subsystem one rebuilt here byte
// by byte from the written rules (the dBase layout, the memo block rules, the literal text rules)
// rather than through the program's own table layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/run_support.h"
#include "literal_rules.h"

namespace lexomat::testing {
namespace {

constexpr std::size_t kBlock = 512;

struct Field {
  std::string name;
  char type;
  int width;
};

void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A dBase III table file: its header (the date left zero), descriptors, 0x0D and the records,
// each a blank deleted mark followed by its fields.
std::string table_bytes(const std::vector<Field>& fields, const std::vector<std::string>& records,
                        bool has_memo) {
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(has_memo ? 0x83 : 0x03);
  put_u32(bytes, 4, static_cast<std::uint32_t>(records.size()));
  std::size_t header = 32 * fields.size() + 33, record = 1;
  for (const Field& field : fields) record += static_cast<std::size_t>(field.width);
  bytes[8] = static_cast<char>(header & 0xFF);
  bytes[9] = static_cast<char>(header >> 8);
  bytes[10] = static_cast<char>(record & 0xFF);
  bytes[11] = static_cast<char>(record >> 8);
  bytes[31] = 1;
  for (const Field& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.width);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::string& image : records) bytes += " " + image;
  return bytes;
}

// The date of the last header write (bytes 1 to 3) and the change counter (byte 31) vary.
std::string without_date_and_counter(std::string bytes) {
  if (bytes.size() >= 32) {
    bytes.replace(1, 3, 3, '\0');
    bytes[31] = 1;
  }
  return bytes;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// The memo file as the document stage and the normaliser leave it: every loaded text in new
// blocks at the end, then every normalised text in place when it and its end byte fit the
// blocks up to the old text's end byte, else in new blocks at the end.
class MemoFileImage {
 public:
  std::uint32_t write(std::uint32_t old_block, const std::string& text) {
    if (old_block == 0 && text.empty()) return 0;
    if (old_block != 0) {
      std::size_t start = old_block * kBlock;
      std::size_t end = bytes_.find('\x1a', start);
      std::size_t capacity = ((end - start) / kBlock + 1) * kBlock;
      if (text.size() + 1 <= capacity) {
        put(start, text + '\x1a');
        return old_block;
      }
    }
    std::uint32_t block = next_free_;
    put(block * kBlock, text + '\x1a');
    next_free_ = block + static_cast<std::uint32_t>(text.size() / kBlock) + 1;
    return block;
  }
  std::string read(std::uint32_t block) const {
    if (block == 0) return "";
    std::size_t start = block * kBlock;
    return bytes_.substr(start, bytes_.find('\x1a', start) - start);
  }
  std::string file() const {
    std::string bytes = bytes_;
    put_u32(bytes, 0, next_free_);
    return bytes;
  }

 private:
  void put(std::size_t at, const std::string& data) {
    if (bytes_.size() < at + data.size()) bytes_.resize(at + data.size(), '\0');
    bytes_.replace(at, data.size(), data);
  }
  std::string bytes_ = std::string(4, '\0');
  std::uint32_t next_free_ = 1;
};

TEST(DemoCorpus, SubsystemOneTablesAreExactlyWhatTheRulesGive) {
  ScratchDirectory dir;
  const std::filesystem::path demo = std::filesystem::path(LEXOMAT_SOURCE_DIR) / "examples/demo";
  std::filesystem::copy_file(demo / "words.txt", dir.path() / "words.txt");
  std::vector<std::string> documents;
  for (int d = 1; d <= 20; ++d) {
    std::string name = "text" + std::to_string(d) + ".txt";
    std::filesystem::copy_file(demo / name, dir.path() / name);
    documents.push_back(read_bytes(demo / name));
  }
  ASSERT_NE(documents[1].find('\r'), std::string::npos) << "the demo keeps its CR LF documents";
  RunResult run = run_lexomat(dir.path(), answers("words", "20"));
  ASSERT_EQ(run.exit_status, 0) << run.output;

  // The word list's 32 lines give 30 words: the empty line 15 and the second POLLEN (line 26)
  // are dropped, plurals lose their S, and 2nd is kept as it stands, upper-cased.
  const std::vector<std::pair<std::string, int>> words = {
      {"BEE", 1},        {"HIVE", 2},      {"QUEEN", 3},   {"HONEY", 4},    {"POLLEN", 5},
      {"NECTAR", 6},     {"SWARM", 7},     {"COLONIE", 8}, {"VARROA", 9},   {"MITE", 10},
      {"WAX", 11},       {"COMB", 12},     {"FRAME", 13},  {"ROOFTOP", 14}, {"GARDEN", 16},
      {"FLOWER", 17},    {"LAVENDER", 18}, {"LINDEN", 19}, {"CLOVER", 20},  {"APIARY", 21},
      {"BEEKEEPER", 22}, {"SMOKER", 23},   {"BROOD", 24},  {"DRONE", 25},   {"WINTER", 27},
      {"NEIGHBOUR", 28}, {"SUGAR", 29},    {"2ND", 30},    {"WATER", 31},   {"CITY", 32}};
  std::vector<std::string> word_records;
  std::vector<Field> matrix_fields;
  std::string labels = "\nvariable label";
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string varname = "v" + std::to_string(words[k].second);
    word_records.push_back(padded(words[k].first, 40) + padded(varname, 10));
    matrix_fields.push_back({"V" + std::to_string(words[k].second), 'N', 5});
    labels += "\nvar" + std::to_string(k + 1) + "  '" + words[k].first + " '/";
  }
  labels += "\n.\n";
  EXPECT_EQ(without_date_and_counter(read_bytes(dir.path() / "words.dbf")),
            table_bytes({{"WORD", 'C', 40}, {"VARNAME", 'C', 10}}, word_records, false));
  EXPECT_EQ(read_bytes(dir.path() / "varlist.sps"), labels);

  MemoFileImage memo;
  std::vector<std::uint32_t> blocks;
  for (const std::string& document : documents)
    blocks.push_back(memo.write(0, literal_line_breaks(document)));
  std::vector<std::string> matrix_records;
  std::vector<std::string> title_records;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    const std::string normalised = literal_normalise(memo.read(blocks[d]));
    blocks[d] = memo.write(blocks[d], normalised);
    title_records.push_back(right_aligned(std::to_string(blocks[d]), 10) + std::string(5, ' '));
    std::string counts;
    for (const auto& word : words) {
      std::size_t count = literal_count(" " + normalised + " ", " " + word.first + " ");
      counts += right_aligned(std::to_string(count), 5);
    }
    matrix_records.push_back(counts);
  }
  EXPECT_EQ(read_bytes(dir.path() / "title.dbt"), memo.file());
  EXPECT_EQ(without_date_and_counter(read_bytes(dir.path() / "title.dbf")),
            table_bytes({{"TI", 'M', 10}, {"ND", 'N', 5}}, title_records, true));
  EXPECT_EQ(without_date_and_counter(read_bytes(dir.path() / "matrix.dbf")),
            table_bytes(matrix_fields, matrix_records, false));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "word.ntx"));
}

}  // namespace
}  // namespace lexomat::testing
