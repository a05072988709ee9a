// Runs in a working directory that works against the program: files that are not regular files,
// a directory that cannot be written, a disk that fills up, and no input at all. Each run ends
// with the results it can give or with an error box, and never exits 0 after a failed write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_support.h"
#include "e2e/table_check.h"

namespace lexomat::testing {
namespace {

std::string letters_word(int i, int length) {
  std::string word;
  for (int k = 0; k < length; ++k) word += static_cast<char>('A' + (i + k * 7) % 25);
  word[0] = static_cast<char>('A' + i % 25);
  word[1] = static_cast<char>('A' + i / 25 % 25);
  return word + 'X';  // never ends in S
}

class Faults : public ::testing::Test {
 protected:
  std::string file(const char* name) { return read_bytes(dir_.path() / name); }
  void write(const std::string& name, std::string_view bytes) {
    write_bytes(dir_.path() / name, bytes);
  }
  ScratchDirectory dir_;
};

TEST_F(Faults, EndOfInputFromTheStartTerminates) {
  RunResult run = run_lexomat(dir_.path(), "");
  EXPECT_EQ(run.exit_status, 2);  // the word list ".txt.txt" is missing, and no one answers
  EXPECT_NE(run.output.find("file '.txt.txt'"), std::string::npos) << run.output;
}

TEST_F(Faults, EndOfInputAtTheWordLimitKeyWaitGoesOn) {
  std::string list;
  for (int i = 0; i < 1025; ++i) {
    list += std::string("w") + static_cast<char>('a' + i / 324 % 18) +
            static_cast<char>('a' + i / 18 % 18) + static_cast<char>('a' + i % 18) + "\n";
  }
  write("words.txt", list);
  RunResult run = run_lexomat(dir_.path(), answers("words", "0"));
  EXPECT_EQ(run.exit_status, 0) << run.output.substr(0, 2000);
  EXPECT_NE(run.output.find("Only the first 1024 words will be included. "), std::string::npos);
}

TEST_F(Faults, EndOfInputAtTheIgnoreConfirmationAborts) {
  RunResult run = run_lexomat(dir_.path(), answers("nothere", "1") + "i\n");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.output.find("Are you sure, you want to ignore this error ?"), std::string::npos)
      << run.output;
}

TEST_F(Faults, AbortAtAnErrorBoxLeavesEveryTableWhole) {
  write("words.txt", "bee\nhive\n");
  write("text1.txt", "A bee in a hive.");
  std::string crowded;
  for (int i = 0; i < 100001; ++i) crowded += "bee ";
  write("text2.txt", crowded);
  write("text3.txt", "hive");
  RunResult run = run_lexomat(dir_.path(), answers("words", "3") + "a\n");
  ASSERT_EQ(run.exit_status, 2) << run.output.substr(0, 3000);
  EXPECT_NE(run.output.find("Run-time error 205"), std::string::npos);
  // The count that did not fit stopped the matrix in its second record: both records so far are
  // on disk, the second with the word's field blank and the fields after it unwritten.
  const std::string matrix = file("matrix.dbf");
  EXPECT_EQ(table_file_problem(matrix), "");
  EXPECT_EQ(matrix.substr(32 * 2 + 33),
            "     1    1"
            "           ");
  EXPECT_EQ(damaged_tables(dir_.path()), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "coocc.dbf"));
}

TEST_F(Faults, AnExportFileThatCannotBeCreatedLeavesThePajekFileEmpty) {
  write("words.txt", "bee\nhive\n");
  write("text1.txt", "A bee in a hive.");
  std::filesystem::create_directory(dir_.path() / "coocc.dat");
  // Ignore the file that cannot be created, then the printer that is not ready.
  RunResult run = run_lexomat(dir_.path(), answers("words", "1") + "i\ny\ni\ny\n");
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("I/O error 101 in coocc.dat"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("printer not ready"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "coocc.dat"));
  EXPECT_EQ(file("cosine.dat"), "");
  // The lines still reach the screen.
  EXPECT_NE(run.output.find("\n*Vertices 2"), std::string::npos);
}

TEST_F(Faults, AWordListThatIsADirectoryCannotBeOpened) {
  std::filesystem::create_directory(dir_.path() / "words.txt");
  RunResult run = run_lexomat(dir_.path(), answers("words", "1"));
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.output.find("I/O error 101"), std::string::npos) << run.output;
}

TEST_F(Faults, DocumentsThatAreNoRegularFilesReadAsEmptyWithoutBlocking) {
  write("words.txt", "bee\nhive\n");
  std::filesystem::create_directory(dir_.path() / "text1.txt");
  ASSERT_EQ(::mkfifo((dir_.path() / "text2.txt").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir_.path() / "text3.txt");
  write("text4.txt", "A bee in a hive.");
  RunResult run = run_lexomat(dir_.path(), answers("words", "4"), "ulimit -t 20;");
  ASSERT_EQ(run.exit_status, 0) << run.output;
  const std::string matrix = file("matrix.dbf");
  const std::size_t header = 32 * 2 + 33, record = 11;
  ASSERT_EQ(matrix.size(), header + 4 * record);
  for (int document = 0; document < 3; ++document)
    EXPECT_EQ(matrix.substr(header + document * record, record), "     0    0");
  EXPECT_EQ(matrix.substr(header + 3 * record, record), "     1    1");
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The inputs of a run, written into a directory, and the number of documents to answer.
struct Corpus {
  void (*write)(const std::filesystem::path& dir);
  const char* documents;
};

void one_long_document(const std::filesystem::path& dir) {
  write_bytes(dir / "words.txt", "bee\n");
  write_bytes(dir / "text1.txt", std::string(300 * 1024, 'b'));
}

// Four hundred documents of 3 KB: their texts reach the memo file in several large writes.
void many_documents(const std::filesystem::path& dir) {
  write_bytes(dir / "words.txt", "bee\n");
  for (int d = 1; d <= 400; ++d) {
    write_bytes(dir / ("text" + std::to_string(d) + ".txt"),
                std::string(3000, static_cast<char>('a' + d % 26)) + " bee");
  }
}

// Two hundred words in five documents: the co-word tables outgrow the word and matrix tables.
void many_words(const std::filesystem::path& dir) {
  std::string list;
  for (int i = 0; i < 200; ++i) list += letters_word(i, 4) + "\n";
  write_bytes(dir / "words.txt", list);
  for (int d = 1; d <= 5; ++d) {
    std::string text;
    for (int i = 0; i < 30 * d; ++i) text += letters_word(i, 4) + " ";
    write_bytes(dir / ("text" + std::to_string(d) + ".txt"), text);
  }
}

// Thirty words of forty letters: every table stays small while cosine.dat, with its long vertex
// lines, grows past them.
void long_words(const std::filesystem::path& dir) {
  std::string list;
  for (int i = 0; i < 30; ++i) list += letters_word(i, 39) + "\n";
  write_bytes(dir / "words.txt", list);
  write_bytes(dir / "text1.txt", list);
}

// The disk fills up while `target` is written: the file-size limit is set just below the size
// the file has after a complete run, and above every file written before it. The error box
// comes once, the end of input aborts, and every table left behind is whole.
TEST_F(Faults, DiskFullAtEachFileLeavesEveryTableWhole) {
  const struct {
    Corpus corpus;
    const char* target;
  } kCases[] = {
      {{one_long_document, "1"}, "title.dbt"}, {{many_documents, "400"}, "title.dbt"},
      {{many_words, "5"}, "words.dbf"},        {{many_words, "5"}, "matrix.dbf"},
      {{many_words, "5"}, "matrix2.dbf"},      {{many_words, "5"}, "coocc.dbf"},
      {{many_words, "5"}, "cosine.dbf"},       {{long_words, "1"}, "cosine.dat"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    std::uintmax_t complete_size = 0;
    {
      ScratchDirectory complete;
      c.corpus.write(complete.path());
      ASSERT_EQ(run_lexomat(complete.path(), answers("words", c.corpus.documents)).exit_status, 0);
      complete_size = std::filesystem::file_size(complete.path() / c.target);
    }
    ScratchDirectory dir;
    c.corpus.write(dir.path());
    // The run's shell is sh, whose `ulimit -f` counts blocks of 512 bytes.
    const std::string limit = "ulimit -f " + std::to_string((complete_size - 1) / 512) + ";";
    RunResult run = run_lexomat(dir.path(), answers("words", c.corpus.documents), limit);
    EXPECT_EQ(run.exit_status, 2) << run.output;
    EXPECT_EQ(occurrences(run.output, "I/O error"), 1u) << run.output;
    EXPECT_NE(run.output.find("file '" + std::string(c.target) + "'"), std::string::npos)
        << run.output;
    EXPECT_EQ(damaged_tables(dir.path()), std::vector<std::string>{});
  }
}

// A sum of squares too wide for its field stops the run after the co-occurrence and cosine
// tables are made and before they are filled: each is left whole, one blank record per word.
TEST_F(Faults, AbortBeforeTheResultTablesAreFilledLeavesThemBlank) {
  write("words.txt", "bee\nhive\nwasp\n");
  std::string busy;
  for (int i = 0; i < 400; ++i) busy += "bee ";  // 400 fits a count, 400 squared does not
  write("text1.txt", busy + "hive");
  write("text2.txt", "wasp hive");
  RunResult run = run_lexomat(dir_.path(), answers("words", "2") + "a\n");
  ASSERT_EQ(run.exit_status, 2) << run.output.substr(0, 3000);
  EXPECT_EQ(occurrences(run.output, "Run-time error 205"), 1u) << run.output;
  EXPECT_EQ(damaged_tables(dir_.path()), std::vector<std::string>{});
  for (const auto& [name, record_length] :
       {std::pair{"coocc.dbf", 1 + 3 * 6}, std::pair{"cosine.dbf", 1 + 3 * 10}}) {
    SCOPED_TRACE(name);
    const std::string table = file(name);
    const std::size_t header_length =
        table_check::little_endian(table, table_check::kHeaderLengthAt, 2);
    EXPECT_EQ(table_check::little_endian(table, table_check::kRecordCountAt, 4), 3u);
    EXPECT_EQ(table.substr(std::min(header_length, table.size())),
              std::string(3 * record_length, ' '));
  }
}

// A directory nobody may write into. Root writes anywhere regardless of the mode bits, so there
// the directory is made immutable instead, when the file system allows it.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const std::filesystem::path& dir) : dir_(dir) {
    if (::geteuid() != 0) {
      made_ = ::chmod(dir.c_str(), 0555) == 0;
    } else {
      immutable_ =
          std::system(("chattr +i " + shell_quoted(dir.string()) + " 2>/dev/null").c_str()) == 0;
      made_ = immutable_;
    }
  }
  ~ReadOnlyDirectory() {
    if (immutable_) std::system(("chattr -i " + shell_quoted(dir_.string())).c_str());
    ::chmod(dir_.c_str(), 0755);
  }
  bool made() const { return made_; }

 private:
  std::filesystem::path dir_;
  bool made_ = false;
  bool immutable_ = false;
};

TEST_F(Faults, AReadOnlyDirectoryStopsAtTheFirstTable) {
  write("words.txt", "bee\n");
  ReadOnlyDirectory read_only(dir_.path());
  if (!read_only.made()) GTEST_SKIP() << "cannot make a directory read-only here";
  RunResult run = run_lexomat(dir_.path(), answers("words", "1"));
  EXPECT_EQ(run.exit_status, 2) << run.output;
  EXPECT_NE(run.output.find("wftemp1.dbf"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lexomat::testing
