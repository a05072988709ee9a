/*
 * Tests build_document_table, which reads text1.txt up to textN.txt from the working directory
 * into the memo field TI of the title table, one record per document in number order. It also
 * rewrites the wftemp1 structure table so that it describes title's two fields. The fixture first
 * writes a stale wftemp1 with three rows. Results are read back through stored_texts, the title
 * table, its memo file title.dbt, the console output and the recorded errors. last_document_number
 * is checked on its own: it turns the count into the highest document number to read.
 */
#include "main/document_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "literal_rules.h"
#include "main/document_fixtures.h"
#include "main/document_numbers.h"
#include "runtime/files/file_reader.h"
#include "runtime/tables/structure_table.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using namespace std::string_literals;
using testing::read_bytes;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::stored_texts;
using testing::StringConsole;
using testing::write_bytes;

// "wftemp1" as the word-table structure step leaves it (with one row more, so that the rewrite
// has to drop rows as well as change them).
void make_word_structure_table() {
  // create_structure_table gives the fields field_name, field_type, field_len and field_dec, which
  // the loop finds by name with require_field.
  Table structure = create_structure_table("wftemp1");
  const struct {
    const char* name;
    const char* type;
    int width;
  } kRows[] = {{"WORD", "C", 40}, {"varname", "C", 10}, {"extra", "N", 3}};
  for (const auto& row : kRows) {
    structure.append_blank();
    structure.put_text(structure.require_field("field_name"), row.name);
    structure.put_text(structure.require_field("field_type"), row.type);
    structure.put_number(structure.require_field("field_len"), row.width);
    structure.put_number(structure.require_field("field_dec"), 0);
  }
  structure.close();
}

class DocumentTableTest : public ::testing::Test {
 protected:
  // The constructor body runs after every member, directory_ included, is constructed, so wftemp1
  // is written inside the scratch directory.
  DocumentTableTest() { make_word_structure_table(); }

  ScratchDirectory directory_;
  StringConsole console_;
  ScriptedErrors errors_;
};

TEST_F(DocumentTableTest, LoadsDocumentsInOrderWithLineBreaksAsBlanks) {
  write_bytes("text1.txt", "One\r\ntwo\r\n");
  write_bytes("text2.txt", "bare\nends\n");
  // A lone CR, a tab and a form feed are no line ends, so text3 must come back byte for byte;
  // text4 lies beyond the count of 3 and is never read.
  write_bytes("text3.txt", "x\ry\tz\fw");
  write_bytes("text4.txt", "not read");
  build_document_table(3);

  // CR LF and a bare LF each become one blank, the last one included, so "One\r\ntwo\r\n" gives
  // "One two ".
  EXPECT_EQ((std::vector<std::string>{"One two ", "bare ends ", "x\ry\tz\fw"}), stored_texts());
  Table title = Table::open("title");
  ASSERT_EQ(2, title.field_count());
  EXPECT_EQ("TI", title.field(0).name);
  EXPECT_EQ('M', title.field(0).type);
  EXPECT_EQ("ND", title.field(1).name);
  EXPECT_EQ('N', title.field(1).type);
  EXPECT_EQ(5, title.field(1).width);
  // ND is never filled, so every record shows five blanks in its field image.
  for (title.go_top(); !title.eof(); title.skip()) EXPECT_EQ("     ", title.field_image(1));
  title.close();

  Table structure = Table::open("wftemp1");
  std::vector<std::string> rows;
  for (structure.go_top(); !structure.eof(); structure.skip()) {
    rows.push_back(std::string(structure.record_image()));
  }
  // Each row image is the blank deletion mark, the name padded to 10 characters, the type, the
  // length in 3 characters and the decimals in 4; names and types come in lower case.
  EXPECT_EQ((std::vector<std::string>{" ti        m 10   0", " nd        n  5   0"}), rows);
  EXPECT_EQ("", console_.output());
  EXPECT_TRUE(errors_.seen.empty());
}

TEST_F(DocumentTableTest, DocumentCountTakesTheWholePart) {
  for (int i = 1; i <= 3; ++i) write_bytes("text" + std::to_string(i) + ".txt", "t");
  const struct {
    double v2;
    std::size_t records;
  } kCases[] = {{2.7, 2}, {1, 1}, {0.99, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : kCases) {
    // Each call rebuilds the table, so the record count reflects only that run: 2.7 gives 2
    // documents, and anything below 1 gives none.
    build_document_table(c.v2);
    EXPECT_EQ(c.records, stored_texts().size()) << "v2 = " << c.v2;
  }
}

TEST_F(DocumentTableTest, MissingOrUnreadableDocumentGivesAnEmptyRecord) {
  write_bytes("text1.txt", "first");
  // text2.txt is a directory and text3.txt does not exist; both still take their place as empty
  // records, with no message and no error.
  std::filesystem::create_directory("text2.txt");
  write_bytes("text4.txt", "fourth");
  build_document_table(4);

  EXPECT_EQ((std::vector<std::string>{"first", "", "", "fourth"}), stored_texts());
  EXPECT_EQ("", console_.output());
  EXPECT_TRUE(errors_.seen.empty());
}

TEST_F(DocumentTableTest, TenthDocumentIsText10) {
  write_bytes("text10.txt", "ten");
  // Numbers are matched without leading zeros, so text010.txt is not document 10.
  write_bytes("text010.txt", "padded");
  build_document_table(10);

  // Documents 1 to 9 have no file, so they are nine empty records before "ten".
  std::vector<std::string> expected(9, "");
  expected.push_back("ten");
  EXPECT_EQ(expected, stored_texts());
}

TEST_F(DocumentTableTest, NulEndsTheTextAndCtrlZIsStoredButEndsTheReadBack) {
  write_bytes("text1.txt",
              "A\r\nB\x1A"
              "C\nD\0E"s);
  build_document_table(1);

  // The NUL ends the text, so "E" is never stored. The Ctrl-Z is stored as a byte, but reading the
  // memo back stops at it, leaving "A B".
  EXPECT_EQ((std::vector<std::string>{"A B"}), stored_texts());
  std::string memo_file = read_bytes("title.dbt");
  // The Ctrl-Z after "D" is not in the input, which holds a NUL there; the memo writer adds it to
  // end the memo.
  EXPECT_NE(std::string::npos, memo_file.find("A B\x1A"
                                              "C D\x1A"));
  EXPECT_EQ(std::string::npos, memo_file.find('E'));
}

TEST_F(DocumentTableTest, SecondRunKeepsNothingOfTheFirst) {
  for (int i = 1; i <= 3; ++i) {
    write_bytes("text" + std::to_string(i) + ".txt", "first run " + std::to_string(i));
  }
  // A stale title.dbx must be removed by the second run.
  write_bytes("title.dbx", "stale");
  build_document_table(3);
  write_bytes("text1.txt", "second");
  build_document_table(1);

  EXPECT_EQ((std::vector<std::string>{"second"}), stored_texts());
  // The first run's texts are gone from the memo file, so it is written anew rather than appended
  // to.
  EXPECT_EQ(std::string::npos, read_bytes("title.dbt").find("first run"));
  EXPECT_FALSE(std::filesystem::exists("title.dbx"));
}

// Documents longer than a piece of the file reader, with line breaks, a CR held at the end, a NUL
// and Ctrl-Z bytes at the edges of the pieces: the memo file holds byte for byte what storing
// each whole text after the literal line-break rule gives.
TEST_F(DocumentTableTest, DocumentsSpanningManyPiecesStoreTheWholeTextRule) {
  // The offsets kPiece - 1 and 2 * kPiece - 1 put a two-byte line break across a piece boundary,
  // so the reader has to carry its first byte over to the next piece.
  constexpr std::size_t kPiece = FileReader::kPieceSize;
  // Fills the text with the repeating 12-byte pattern, then writes each insert over the bytes at
  // its offset. For example, "\r" at 3 * kPiece + 6 is the last byte of a 3 * kPiece + 7 byte
  // document.
  auto document = [](std::size_t length, std::vector<std::pair<std::size_t, std::string>> at) {
    std::string bytes(length, ' ');
    constexpr std::string_view kFill = "word\r\n wORD\n";
    for (std::size_t i = 0; i < length; ++i) bytes[i] = kFill[i % kFill.size()];
    for (const auto& [offset, insert] : at) bytes.replace(offset, insert.size(), insert);
    return bytes;
  };
  const std::vector<std::string> documents = {
      document(3 * kPiece + 7, {{kPiece - 1, "\r\n"},
                                {2 * kPiece - 1, "\x8D\n"},
                                {3 * kPiece - 2, "\r\r\x1A"},
                                {3 * kPiece + 6, "\r"}}),
      "A\r\nB",
      document(kPiece + 10, {{kPiece - 1, "\r"}, {kPiece, "\0"}}),
      document(2 * kPiece, {{kPiece - 1, "\x8D"}, {2 * kPiece - 1, "\r"}}),
  };
  for (std::size_t i = 0; i < documents.size(); ++i) {
    write_bytes("text" + std::to_string(i + 1) + ".txt", documents[i]);
  }
  build_document_table(static_cast<double>(documents.size()));

  // The reference table has the same two fields, and each memo is the whole text passed through
  // literal_line_breaks in one go.
  Table expected = Table::create("expected", {{"ti", 'M', 10, 0}, {"nd", 'N', 5, 0}});
  for (const std::string& bytes : documents) {
    expected.append_blank();
    expected.put_memo(0, testing::literal_line_breaks(bytes));
  }
  expected.close();
  EXPECT_EQ(read_bytes("expected.dbt"), read_bytes("title.dbt"));
  // Compares everything after the 32-byte dBASE file header.
  EXPECT_EQ(read_bytes("expected.dbf").substr(32), read_bytes("title.dbf").substr(32));
}

// The whole part is taken, so 2.7 gives 2 and 4294967295.5 gives 4294967295. Values below 1,
// negatives and NaN give 0. Anything at or above 4294967295, infinity included, is clamped there,
// so the last document always has a number.
TEST(DocumentNumbers, LastDocumentIsTheWholePartAndAlwaysReachable) {
  const struct {
    double count;
    std::uint32_t last;
  } kCases[] = {
      {2.7, 2},
      {1, 1},
      {0.999, 0},
      {0, 0},
      {-3, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {4294967295.5, 4294967295u},
      {1e15, 4294967295u},
      {std::numeric_limits<double>::infinity(), 4294967295u},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.last, last_document_number(c.count)) << c.count;
}

}  // namespace
}  // namespace lexomat
