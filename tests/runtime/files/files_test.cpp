#include "runtime/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "runtime/files/file_reader.h"
#include "runtime/files/file_size_limit.h"
#include "test_support.h"

namespace lexomat {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::write_bytes;

std::set<std::string> directory_entries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The whole file through the reader, or nothing when it does not open.
std::optional<std::string> read_through(std::optional<FileReader> reader) {
  if (!reader) return std::nullopt;
  std::string whole;
  std::string piece;
  while (reader->read(piece) && !piece.empty()) whole += piece;
  return whole;
}

std::optional<std::string> read_regular_file(const std::string& name) {
  return read_through(FileReader::open(name));
}

TEST(ReadRegularFileTest, ReadsBinaryBytesWhole) {
  ScratchDirectory dir;
  std::string bytes("a\0b\x1a\r\n\xff", 7);
  bytes += std::string(200000, 'x');  // longer than one read block
  write_bytes("text1.txt", bytes);
  write_bytes("empty.txt", "");
  EXPECT_EQ(read_regular_file("text1.txt"), bytes);
  EXPECT_EQ(read_regular_file("empty.txt"), "");
}

// A listed regular file is read without its size, to its end, whatever the piece sizes.
TEST(ReadRegularFileTest, AListedRegularFileReadsWholeWithoutItsSize) {
  ScratchDirectory dir;
  const std::size_t kSizes[] = {
      0, 1, (1 << 16) - 1, 1 << 16, (1 << 16) + 1, (1 << 20) + (1 << 16), 3 << 20};
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 4099) bytes[i] = static_cast<char>(i % 251);
    write_bytes("text1.txt", bytes);
    EXPECT_EQ(read_through(FileReader::open_listed_regular("text1.txt")), bytes);
  }
  // A link in the file's place is refused, so that the ordinary open decides what it leads to.
  fs::create_symlink("text1.txt", "text2.txt");
  EXPECT_EQ(read_through(FileReader::open_listed_regular("text2.txt")), std::nullopt);
  EXPECT_EQ(read_through(FileReader::open_listed_regular("text3.txt")), std::nullopt);
}

// A file whose reads stop short long before its end (a file of /proc, as when one is mounted in
// the working directory) is read whole, listed or not.
TEST(ReadRegularFileTest, AReadThatStopsShortIsNoEnd) {
  const char* kName = "/proc/kallsyms";  // millions of bytes, read a page at a time
  std::ifstream in(kName, std::ios::binary);
  if (!in) GTEST_SKIP() << kName << " cannot be read here";
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1u << 16);
  EXPECT_EQ(read_through(FileReader::open_listed_regular(kName)), whole);
  EXPECT_EQ(read_through(FileReader::open(kName)), whole);
}

TEST(ReadRegularFileTest, RefusesWhatIsNotARegularFile) {
  ScratchDirectory dir;
  fs::create_directory("text2.txt");
  ASSERT_EQ(::mkfifo("text3.txt", 0600), 0);  // no writer: an ordinary open would block
  EXPECT_EQ(read_regular_file("text1.txt"), std::nullopt);
  EXPECT_EQ(read_regular_file("text2.txt"), std::nullopt);
  EXPECT_EQ(read_regular_file("text3.txt"), std::nullopt);
  EXPECT_EQ(read_regular_file(""), std::nullopt);
  write_bytes("text4.txt", "x");  // the name before the NUL byte must not be opened
  EXPECT_EQ(read_regular_file(std::string("text4.txt\0", 10)), std::nullopt);
}

TEST(MatchesPatternTest, WholeNameRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"temp*.*", "temp.dbf", true},
      {"temp*.*", "template.txt", true},
      {"temp*.*", "temp", false},
      {"temp*.*", "atemp.dbf", false},
      {"wftemp*.dbf", "wftemp1.dbf", true},
      {"wftemp*.dbf", "wftemp1.dbt", false},
      {"wftemp*.dbf", "wftemp1.dbf.bak", false},
      {"title.db*", "title.dbt", true},
      {"title.db*", "title.db", true},
      {"title.db*", "title.ntx", false},
      {"text?.txt", "text1.txt", true},
      {"text?.txt", "text.txt", false},
      {"text?.txt", "text12.txt", false},
      {"text[13].txt", "text3.txt", true},
      {"text[13].txt", "text2.txt", false},
      {"text[1-3].txt", "text2.txt", true},
      {"text[1-3].txt", "text4.txt", false},
      {"a[b", "a[b", true},  // an unclosed set is an ordinary "["
      {"a[b", "ab", false},
      {"*", "", true},
      {"**a**", "banana", true},
      {"*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false},
      {"Temp*", "temp.dbf", false},             // names keep their case
      {"[\xe0-\xef]*", "\xe9t\xe9.txt", true},  // sets compare bytes, not signed chars
      {"[a-z]*", "\xe9t\xe9.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches_pattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

// Seven files and a directory that "temp*.*" matches but erasing never removes.
void write_erase_fixture() {
  for (const char* name :
       {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "text1.txt", "text2.txt"}) {
    write_bytes(name, "x");
  }
  fs::create_directory("tempdir.d");
  write_bytes("tempdir.d/temp.dbf", "x");
}

TEST(EraseFilesTest, PatternsRemoveEveryMatchingFileAndNothingElse) {
  struct Case {
    const char* pattern;
    std::set<std::string> left;
  } cases[] = {
      {"wftemp*.dbf",
       {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "text1.txt", "text2.txt",
        "tempdir.d"}},
      {"temp*.*", {"temp", "title.dbf", "title.dbt", "text1.txt", "text2.txt", "tempdir.d"}},
      {"title.db*", {"temp", "temp.dbf", "template.txt", "text1.txt", "text2.txt", "tempdir.d"}},
      {"text?.txt", {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "tempdir.d"}},
      {"text[2].txt",
       {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "text1.txt", "tempdir.d"}},
      {"temp.dbf",
       {"temp", "template.txt", "title.dbf", "title.dbt", "text1.txt", "text2.txt", "tempdir.d"}},
      {"tempdir.d",
       {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "text1.txt", "text2.txt",
        "tempdir.d"}},
      {"missing.dbf",
       {"temp", "temp.dbf", "template.txt", "title.dbf", "title.dbt", "text1.txt", "text2.txt",
        "tempdir.d"}},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    write_erase_fixture();
    erase_files(c.pattern);
    EXPECT_EQ(directory_entries(), c.left) << c.pattern;
    EXPECT_TRUE(fs::exists("tempdir.d/temp.dbf")) << c.pattern;
  }
}

TEST(EraseFilesTest, SeveralPatternsInOneReadingEraseWhatEachWouldInTurn) {
  const char* patterns[] = {"wftemp*.dbf", "temp*.*",   "title.db*",  "text[2].txt",
                            "temp.dbf",    "tempdir.d", "missing.dbf"};
  for (const char* first : patterns) {
    for (const char* second : patterns) {
      std::set<std::string> one_by_one;
      {
        ScratchDirectory dir;
        write_erase_fixture();
        erase_files(first);
        erase_files(second);
        one_by_one = directory_entries();
      }
      ScratchDirectory dir;
      write_erase_fixture();
      erase_files({first, second});
      EXPECT_EQ(directory_entries(), one_by_one) << first << " and " << second;
      EXPECT_TRUE(fs::exists("tempdir.d/temp.dbf"));
    }
  }
}

// An erase that also lists the directory shows each entry of its one reading (plain names too,
// which alone would need no reading) and erases what the erase alone would.
TEST(EraseFilesTest, ErasingWhileListingShowsEveryEntryOnce) {
  for (const char* pattern : {"temp*.*", "title.dbf", "missing.dbf"}) {
    std::set<std::string> left_alone;
    {
      ScratchDirectory dir;
      write_erase_fixture();
      erase_files(pattern);
      left_alone = directory_entries();
    }
    ScratchDirectory dir;
    write_erase_fixture();
    const std::set<std::string> before = directory_entries();
    std::multiset<std::string> seen;
    erase_files({pattern}, [&seen](std::string_view name, unsigned char) { seen.emplace(name); });
    EXPECT_EQ(std::multiset<std::string>(before.begin(), before.end()), seen) << pattern;
    EXPECT_EQ(left_alone, directory_entries()) << pattern;
  }
}

TEST(OutputFileTest, WritesEverythingThroughTheBufferAndTruncatesOnCreate) {
  ScratchDirectory dir;
  write_bytes("cosine.dat", "older and longer contents");
  std::string big(300000, 'y');
  {
    OutputFile file;
    ASSERT_TRUE(file.create("cosine.dat"));
    EXPECT_TRUE(file.is_open());
    file.write("\r\nfirst");
    file.write(big);
    file.write("\r\nlast");
    file.close();
    EXPECT_FALSE(file.is_open());
  }
  EXPECT_EQ(read_bytes("cosine.dat"), "\r\nfirst" + big + "\r\nlast");

  {
    OutputFile unclosed;  // the destructor closes it and keeps what was written
    ASSERT_TRUE(unclosed.create("coocc.dat"));
    unclosed.write("DL");
  }
  EXPECT_EQ(read_bytes("coocc.dat"), "DL");
}

TEST(OutputFileTest, CreateFailsQuietlyWhereNoFileCanBeMade) {
  ScratchDirectory dir;
  ScriptedErrors errors;
  OutputFile file;
  EXPECT_FALSE(file.create("missing/coocc.dat"));
  EXPECT_FALSE(file.is_open());
  file.write("ignored");
  file.close();
  EXPECT_TRUE(errors.seen.empty());
}

// The file-size limit stands for a full disk: the first 512 bytes fit, the rest fails.
constexpr rlim_t kRoomForBytes = 512;

TEST(OutputFileTest, FailedWriteIsReportedAndRetriedUntilAbort) {
  ScratchDirectory dir;
  ScriptedErrors errors({ScriptedErrors::Choice::retry, ScriptedErrors::Choice::abort});
  OutputFile file;
  ASSERT_TRUE(file.create("cosine.dat"));
  file.write(std::string(1000, 'l'));
  {
    testing::FileSizeLimit full(kRoomForBytes);
    EXPECT_THROW(file.close(), RunAborted);
    EXPECT_FALSE(file.is_open());
    // Given up with the Abort: closing again on the way out neither writes nor reports.
    file.close();
  }
  ASSERT_EQ(errors.seen.size(), 2u);
  EXPECT_EQ(errors.seen[0].number, 102);
  EXPECT_EQ(errors.seen[0].offer, Offer::abort_or_retry);
  EXPECT_EQ(errors.seen[0].place, "cosine.dat");
  EXPECT_EQ(read_bytes("cosine.dat"), std::string(kRoomForBytes, 'l'));
}

TEST(OutputFileTest, IgnoringAFailedWriteStillEndsTheRun) {
  ScratchDirectory dir;
  ScriptedErrors errors;  // answers Ignore
  OutputFile file;
  ASSERT_TRUE(file.create("cosine.dat"));
  testing::FileSizeLimit full(kRoomForBytes);
  // Large enough to go to the file at once.
  EXPECT_THROW(file.write(std::string(1 << 20, 'z')), RunAborted);
  file.write("more");
  file.close();
  EXPECT_EQ(errors.seen.size(), 1u);
}

TEST(OutputFileTest, DestructorDoesNotReportAFailedWrite) {
  ScratchDirectory dir;
  ScriptedErrors errors;
  {
    OutputFile file;
    ASSERT_TRUE(file.create("cosine.dat"));
    file.write(std::string(1000, 'x'));
    testing::FileSizeLimit full(kRoomForBytes);
  }
  EXPECT_TRUE(errors.seen.empty());
}

// A link in the file's place is replaced by a new file; what it pointed to stays as it was.
TEST(OutputFileTest, CreateReplacesLinksInsteadOfFollowingThem) {
  ScratchDirectory dir;
  fs::create_directory("elsewhere");
  const struct {
    const char* kind;
    void (*make)(const fs::path& target, const fs::path& link);
  } kLinks[] = {
      {"symbolic link", [](const fs::path& t, const fs::path& l) { fs::create_symlink(t, l); }},
      {"hard link", [](const fs::path& t, const fs::path& l) { fs::create_hard_link(t, l); }},
  };
  for (const auto& link : kLinks) {
    SCOPED_TRACE(link.kind);
    write_bytes("elsewhere/precious", "keep me");
    link.make(fs::absolute("elsewhere/precious"), "varlist.sps");
    OutputFile file;
    ASSERT_TRUE(file.create("varlist.sps"));
    file.write("\nVARIABLE LABELS");
    file.close();
    EXPECT_EQ(read_bytes("elsewhere/precious"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("varlist.sps")));
    EXPECT_EQ(fs::hard_link_count("varlist.sps"), 1u);
    EXPECT_EQ(read_bytes("varlist.sps"), "\nVARIABLE LABELS");
    fs::remove("elsewhere/precious");
    fs::remove("varlist.sps");
  }
}

}  // namespace
}  // namespace lexomat
