// A whole run on a corpus holding every awkward byte and size the program must take in its
// stride: NUL, Ctrl-Z, lone CR, byte 141, bytes above 127, tabs, quotes and apostrophes, lines
// over 40 and over 1078 bytes, more than 1024 words, empty, missing and oversized documents, and
// counts too wide for their fields. Every error box is answered Ignore. The files are held
// against plain renderings of the rules: literal loops for the documents and the counts, and the
// cell-by-cell analysis of the cosine fixtures.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cosine/cosine_fixtures.h"
#include "e2e/run_support.h"
#include "literal_rules.h"
#include "runtime/tables/table.h"

namespace lexomat::testing {
namespace {

constexpr std::size_t kMemoReadLimit = 3906 * 512;

// What a memo field gives back of a stored text: up to its first Ctrl-Z, and nothing when none
// comes within the reader's limit.
std::string read_back(const std::string& stored) {
  std::size_t end = stored.find('\x1a');
  if (end == std::string::npos && stored.size() >= kMemoReadLimit) return "";
  return stored.substr(0, end);
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class HostileCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::string_literals;
    std::string list =
        "apple\n"
        "pear\r\x1a\n"
        "x\0hidden\n"
        "\xe9t\xe9\n"
        "tab\tword\r\n"
        "\tlead\n"
        "1&2\n"
        "'quoted'\n"
        "\"dq\"\n"
        "abcdefghijklmnopqrabcdefghijklmnopqrabcdefghi\n"s +
        std::string(1100, 'b') + "\n" +
        "cr\ronly\n"
        "\x8dsoft\n"
        "apples\n";
    for (int i = 0; i < 1030; ++i) {
      list += "w" + std::string(1, static_cast<char>('a' + i / 324 % 18)) +
              static_cast<char>('a' + i / 18 % 18) + static_cast<char>('a' + i % 18) + "\n";
    }
    write_bytes(dir_.path() / "words.txt", list);

    documents_ = {
        "Apples & pears\tare\x8d\nfruit. \"DQ\" 'quoted' 1&2 tab\tword CR\ronly \xe9t\xe9 "
        "\x8dsoft abcdefghijklmnopqrabcdefghijklmnopqrabcd " +
            std::string(40, 'b') + " " + std::string(22, 'b') + "\r\n" + std::string(1, '\0') +
            " after the nul apple",
        "",
        "",  // text3.txt is missing
        repeated("apple ", 320) + repeated("pear ", 3200),
        repeated("pear ", 100001),
        std::string(2000000, 'q'),
        "apple\x1a pear pear",
    };
    for (std::size_t d = 0; d < documents_.size(); ++d) {
      if (d == 2) continue;
      write_bytes(dir_.path() / ("text" + std::to_string(d + 1) + ".txt"), documents_[d]);
    }
  }

  ScratchDirectory dir_;
  std::vector<std::string> documents_;
};

TEST_F(HostileCorpus, EndsWithTheFilesTheRulesGiveAfterEveryErrorIsIgnored) {
  const std::string ignore_all = repeated("i\ny\n", 20);
  RunResult run = run_lexomat(dir_.path(), answers("words", "7") + "\n" + ignore_all);
  ASSERT_EQ(run.exit_status, 0) << run.output.substr(0, 4000);

  // The error boxes, in the order of the stages: the oversized document at the normaliser, the
  // count of 100001 at the matrix, the two sums of squares, the co-occurrence and its mirror.
  std::vector<std::string> errors;
  std::regex error_line("(I/O|Run-time) error ([0-9]+) in ");
  for (std::sregex_iterator it(run.output.begin(), run.output.end(), error_line), end; it != end;
       ++it)
    errors.push_back((*it)[2]);
  EXPECT_EQ(errors, (std::vector<std::string>{"301", "205", "205", "205", "205", "205"}));
  EXPECT_NE(run.output.find("Only the first 1024 words will be included. "), std::string::npos);

  // The word table: the first 1024 words in line order.
  std::vector<std::string> words;
  {
    std::filesystem::current_path(dir_.path());
    Table table = Table::open("words");
    ASSERT_EQ(table.record_count(), 1024u);
    for (table.go_top(); !table.eof(); table.skip()) words.push_back(table.text(0));
    table.close();
  }
  auto padded = [](std::string word) { return word + std::string(40 - word.size(), ' '); };
  const std::vector<std::string> first_words = {"APPLE",
                                                "PEAR",
                                                "\xe9T\xe9",
                                                "TAB",
                                                "\tLEAD",
                                                "1&2",
                                                "'QUOTED'",
                                                "\"DQ\"",
                                                "ABCDEFGHIJKLMNOPQRABCDEFGHIJKLMNOPQRABCD",
                                                std::string(40, 'B'),
                                                std::string(22, 'B'),
                                                "CR",
                                                "\x8dSOFT",
                                                "WAAA"};
  for (std::size_t k = 0; k < first_words.size(); ++k)
    EXPECT_EQ(words[k], padded(first_words[k])) << "word " << k + 1;

  // The matrix, cell by cell, against the literal rules.
  Table matrix = Table::open("matrix");
  ASSERT_EQ(matrix.record_count(), documents_.size());
  ASSERT_EQ(matrix.field_count(), 1024);
  for (std::size_t d = 0; d < documents_.size(); ++d) {
    const std::string loaded = read_back(literal_line_breaks(documents_[d]));
    const std::string framed = " " + read_back(literal_normalise(loaded)) + " ";
    matrix.go_to(static_cast<std::uint32_t>(d + 1));
    for (int k = 0; k < 1024; ++k) {
      std::string word = words[static_cast<std::size_t>(k)];
      word.erase(word.find_last_not_of(' ') + 1);
      std::string trimmed = word.substr(std::min(word.find_first_not_of(' '), word.size()));
      std::string expected(5, ' ');
      if (!trimmed.empty() && static_cast<unsigned char>(trimmed[0]) > 32) {
        std::size_t count = literal_count(framed, " " + word + " ");
        if (count <= 99999) expected = fixed_image(static_cast<double>(count), 5, 0);
      }
      ASSERT_EQ(std::string(matrix.field_image(k)), expected)
          << "document " << d + 1 << ", word " << k + 1;
    }
  }
  matrix.close();

  // The labels: apostrophes doubled.
  const std::string labels = read_bytes(dir_.path() / "varlist.sps");
  EXPECT_NE(labels.find("\nvar7  '''QUOTED'' '/\n"), std::string::npos);
  EXPECT_NE(labels.find("\nvar5  '\tLEAD '/\n"), std::string::npos);

  // The analysis, against the cell-by-cell rendering run on the same matrix and word table.
  const std::map<std::string, std::string> produced = result_files();
  ScratchDirectory reference_dir;
  std::filesystem::copy_file(dir_.path() / "matrix.dbf", reference_dir.path() / "matrix.dbf");
  std::filesystem::copy_file(dir_.path() / "words.dbf", reference_dir.path() / "words.dbf");
  ScriptedErrors reference_errors;
  reference_cosine();
  EXPECT_EQ(reference_errors.seen.size(), 4u);
  const std::map<std::string, std::string> expected = result_files();
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(produced.at(name) == bytes) << name;
}

}  // namespace
}  // namespace lexomat::testing
