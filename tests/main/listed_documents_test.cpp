#include "main/listed_documents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/file_reader.h"
#include "runtime/files/files.h"
#include "test_support.h"

namespace lexomat {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::write_bytes;

// The documents 1 to `last` listed from one reading of the working directory.
ListedDocuments listing(std::uint32_t last) {
  ListedDocuments listed(last);
  erase_files({"no-such-file*"},
              [&listed](std::string_view name, unsigned char type) { listed.see(name, type); });
  return listed;
}

TEST(ListedDocuments, DocumentNumberOfTakesOnlyTheNamesARunOpens) {
  const struct {
    const char* name;
    std::optional<std::uint32_t> number;
  } kCases[] = {
      {"text1.txt", 1},
      {"text10000.txt", 10000},
      {"text4294967295.txt", 4294967295u},
      {"text0.txt", std::nullopt},
      {"text01.txt", std::nullopt},
      {"text.txt", std::nullopt},
      {"text4294967296.txt", std::nullopt},
      {"text1.txt~", std::nullopt},
      {"Text1.txt", std::nullopt},
      {"text1.TXT", std::nullopt},
      {"text+1.txt", std::nullopt},
      {"text 1.txt", std::nullopt},
      {"text1a.txt", std::nullopt},
      {"xtext1.txt", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(document_number_of(c.name), c.number);
  }
}

// Only regular files are listed; everything else is opened the ordinary way, which reads a link
// to a regular file and refuses the rest.
TEST(ListedDocuments, ListsRegularFilesAndOpensEveryOtherTheOrdinaryWay) {
  ScratchDirectory dir;
  write_bytes("text1.txt", "one");
  fs::create_symlink("text1.txt", "text2.txt");
  fs::create_directory("text3.txt");
  ASSERT_EQ(::mkfifo("text4.txt", 0600), 0);  // no writer: an open that blocks would hang here
  write_bytes("text6.txt", "six");
  write_bytes("text06.txt", "not a document name");
  write_bytes("text7.txt", "beyond the last document");
  const ListedDocuments listed = listing(6);
  const bool kListed[] = {false, true, false, false, false, false, true, false};
  for (std::uint32_t number = 0; number <= 7; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(listed.listed_regular(number), kListed[number]);
  }
  const std::optional<std::string> kTexts[] = {std::nullopt, "one",        "one", std::nullopt,
                                               std::nullopt, std::nullopt, "six"};
  for (std::uint32_t number = 1; number <= 6; ++number) {
    SCOPED_TRACE(number);
    std::optional<FileReader> file = listed.open(number, "text" + std::to_string(number) + ".txt");
    ASSERT_EQ(file.has_value(), kTexts[number].has_value());
    if (!file) continue;
    std::string text;
    std::string piece;
    while (file->read(piece) && !piece.empty()) text += piece;
    EXPECT_EQ(text, *kTexts[number]);
  }
}

// A file listed as regular and then replaced by a link is opened the ordinary way.
TEST(ListedDocuments, AFileReplacedSinceTheListingIsOpenedTheOrdinaryWay) {
  ScratchDirectory dir;
  write_bytes("text1.txt", "listed");
  write_bytes("other.txt", "linked");
  const ListedDocuments listed = listing(1);
  ASSERT_TRUE(listed.listed_regular(1));
  fs::remove("text1.txt");
  fs::create_symlink("other.txt", "text1.txt");
  std::optional<FileReader> file = listed.open(1, "text1.txt");
  ASSERT_TRUE(file.has_value());
  std::string piece;
  ASSERT_TRUE(file->read(piece));
  EXPECT_EQ(piece, "linked");
}

}  // namespace
}  // namespace lexomat
