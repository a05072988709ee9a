#include "runtime/tables/table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "e2e/table_check.h"
#include "runtime/files/file_size_limit.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/header_damages.h"
#include "runtime/tables/structure_table.h"
#include "runtime/tables/table_header.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::write_bytes;
using Choice = ScriptedErrors::Choice;

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<char>(local.tm_year), static_cast<char>(local.tm_mon + 1),
          static_cast<char>(local.tm_mday)};
}

// A 32-byte field descriptor written out by hand.
std::string descriptor(const std::string& name, char type, int width, int decimals) {
  std::string bytes(32, '\0');
  bytes.replace(0, name.size(), name);
  bytes[11] = type;
  bytes[16] = static_cast<char>(width);
  bytes[17] = static_cast<char>(decimals);
  return bytes;
}

std::string header(unsigned char version, std::uint32_t records, int header_length,
                   int record_length) {
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(version);
  bytes.replace(1, 3, today());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(records >> (8 * i));
  bytes[8] = static_cast<char>(header_length & 0xFF);
  bytes[9] = static_cast<char>(header_length >> 8);
  bytes[10] = static_cast<char>(record_length & 0xFF);
  bytes[11] = static_cast<char>(record_length >> 8);
  bytes[31] = 1;
  return bytes;
}

std::uint32_t stored_count(const std::string& file) {
  std::string bytes = read_bytes(file);
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(bytes.at(4 + i));
  return count;
}

Table three_numbers(const std::string& name) {
  return Table::create(name, {{"v1", 'N', 5, 0}, {"v2", 'N', 5, 0}, {"v3", 'N', 5, 0}});
}

TEST(Table, CreatedFromStructureTableHasExactBytes) {
  ScratchDirectory dir;
  {
    Table structure = create_structure_table("wftemp1");
    const std::pair<const char*, const char*> kRows[] = {{"ti", "m"}, {"nd", "n"}};
    const int kWidths[] = {40, 5};
    for (int row = 0; row < 2; ++row) {
      structure.append_blank();
      structure.put_text(structure.require_field("field_name"), kRows[row].first);
      structure.put_text(structure.require_field("field_type"), kRows[row].second);
      structure.put_number(structure.require_field("field_len"), kWidths[row]);
    }
    structure.close();
  }
  EXPECT_EQ(header(0x03, 2, 161, 19), read_bytes("wftemp1.dbf").substr(0, 32));

  Table title = create_from_structure("title", "wftemp1.dbf");
  EXPECT_TRUE(title.eof());
  ASSERT_EQ(2, title.field_count());
  EXPECT_EQ("TI", title.field(0).name);
  EXPECT_EQ('M', title.field(0).type);
  EXPECT_EQ(10, title.field(0).width);
  EXPECT_EQ(16u, title.record_length());
  title.close();

  std::string expected =
      header(0x83, 0, 97, 16) + descriptor("TI", 'M', 10, 0) + descriptor("ND", 'N', 5, 0) + "\r";
  EXPECT_EQ(expected, read_bytes("title.dbf"));
  EXPECT_EQ(std::string("\x01\0\0\0", 4), read_bytes("title.dbt"));
  EXPECT_TRUE(std::filesystem::exists("wftemp1.dbf"));
}

TEST(Table, MatrixTableGrowsByWholeRecordsWithoutEndByte) {
  ScratchDirectory dir;
  Table matrix = three_numbers("matrix");
  EXPECT_EQ(header(0x03, 0, 129, 16) + descriptor("V1", 'N', 5, 0) + descriptor("V2", 'N', 5, 0) +
                descriptor("V3", 'N', 5, 0) + "\r",
            read_bytes("matrix.dbf"));
  for (int record = 0; record < 2; ++record) {
    matrix.append_blank();
    for (int field = 0; field < 3; ++field) matrix.put_number(field, record * 10 + field);
  }
  matrix.close();

  std::string bytes = read_bytes("matrix.dbf");
  ASSERT_EQ(161u, bytes.size());
  EXPECT_EQ(2u, stored_count("matrix.dbf"));
  EXPECT_EQ("     0    1    2    10   11   12", bytes.substr(129));

  Table reopened = Table::open("matrix");
  EXPECT_EQ(2u, reopened.record_count());
  reopened.go_to(2);
  EXPECT_EQ(12, reopened.number(reopened.require_field("V3")));
}

TEST(Table, StoresNumbersAsRoundedFixedPointImages) {
  const struct {
    int width, decimals;
    double value;
    std::optional<std::string> image;  // nothing: does not fit
  } kCases[] = {
      // The images of single values are held by the fixed-image tests; these are what the
      // store adds: a full-width image read back, and the blank field and its error otherwise.
      {10, 6, 999.999999, "999.999999"},
      {5, 0, std::numeric_limits<double>::infinity(), std::nullopt},
      {5, 0, std::nan(""), std::nullopt},
  };
  ScratchDirectory dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in N" << c.width << "." << c.decimals);
    ScriptedErrors errors;  // answers Ignore
    Table table = Table::create("numbers", {{"n", 'N', c.width, c.decimals}});
    table.append_blank();
    table.put_number(0, 12);
    table.put_number(0, c.value);
    if (c.image) {
      EXPECT_EQ(*c.image, table.field_image(0));
      EXPECT_DOUBLE_EQ(std::stod(*c.image), table.number(0));
      EXPECT_TRUE(errors.seen.empty());
    } else {
      EXPECT_EQ(std::string(c.width, ' '), table.field_image(0));
      EXPECT_EQ(0, table.number(0));
      ASSERT_EQ(1u, errors.seen.size());
      EXPECT_EQ(205, errors.seen[0].number);
      EXPECT_EQ("NUMBERS->N", errors.seen[0].place);
    }
  }
}

TEST(Table, NumericOverflowAbortKeepsWhatWasWritten) {
  ScratchDirectory dir;
  ScriptedErrors errors({Choice::abort});
  {
    Table matrix = three_numbers("matrix");
    matrix.append_blank();
    matrix.put_number(0, 1);
    EXPECT_THROW(matrix.put_number(1, 100000), RunAborted);
  }
  // The unwinding closed the table: the record and the count are on disk.
  EXPECT_EQ(145u, read_bytes("matrix.dbf").size());
  EXPECT_EQ(1u, stored_count("matrix.dbf"));
  EXPECT_EQ("     1          ", read_bytes("matrix.dbf").substr(129));
}

// A structure no table can have is refused before any file is made, naming the first fault in
// field order.
TEST(Table, ImpossibleStructuresAreRefusedNamingTheFirstFault) {
  ScratchDirectory dir;
  std::vector<FieldSpec> many;
  for (int k = 0; k < 1000; ++k) many.push_back({"F" + std::to_string(k), 'N', 5, 0});
  std::vector<FieldSpec> late_duplicate = many;
  late_duplicate.push_back({"F999", 'N', 5, 0});
  late_duplicate.push_back({"F3", 'N', 5, 0});
  const struct {
    const char* name;
    std::vector<FieldSpec> fields;
    const char* detail;
  } kCases[] = {
      {"duplicate",
       {{"A", 'N', 5, 0}, {"B", 'C', 3, 0}, {"A", 'C', 3, 0}},
       "duplicate field name A"},
      {"duplicate after another fault",
       {{"A", 'N', 5, 0}, {"A", 'X', 3, 0}},
       "duplicate field name A"},
      {"fault before a duplicate",
       {{"A", 'N', 5, 0}, {"B", 'X', 3, 0}, {"A", 'N', 5, 0}},
       "illegal field type of B"},
      {"the first of two duplicates among many", late_duplicate, "duplicate field name F999"},
      {"empty name", {{"A", 'N', 5, 0}, {"", 'N', 5, 0}}, "field name is empty"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedErrors errors({Choice::abort});
    EXPECT_THROW(Table::create("broken", c.fields), RunAborted);
    ASSERT_EQ(1u, errors.seen.size());
    ASSERT_EQ(3u, errors.seen[0].description.size());
    EXPECT_EQ(c.detail, errors.seen[0].description[1]);
    EXPECT_FALSE(std::filesystem::exists("broken.dbf"));
  }
  Table::create("fine", many).close();
}

TEST(Table, CharacterFieldsArePaddedOrCut) {
  ScratchDirectory dir;
  ScriptedErrors errors;
  Table table = Table::create("words", {{"word", 'C', 5, 0}});
  table.append_blank();
  table.put_text(0, "ab");
  EXPECT_EQ("ab   ", table.text(0));
  table.put_text(0, "abcde      ");  // only trailing blanks beyond the width: no overflow
  EXPECT_EQ("abcde", table.text(0));
  EXPECT_TRUE(errors.seen.empty());
  table.put_text(0, "abcdefg");
  EXPECT_EQ("abcde", table.text(0));
  ASSERT_EQ(1u, errors.seen.size());
  EXPECT_EQ(206, errors.seen[0].number);
  EXPECT_EQ("Run-time", errors.seen[0].error_class);
}

TEST(Table, FieldsAreStoredNormalised) {
  ScratchDirectory dir;
  {
    Table table = Table::create(
        "shape", {{"  word ", 'c', 300, 2}, {"a_very_long_name", 'n', 10, 6}, {"x", 'm', 40, 3}});
    EXPECT_EQ(1, table.field_position("a_very_lon"));
  }
  std::string bytes = read_bytes("shape.dbf");
  // Width 300 = 44 + 256: the high byte goes into the decimals byte.
  EXPECT_EQ(descriptor("WORD", 'C', 44, 1), bytes.substr(32, 32));
  EXPECT_EQ(descriptor("A_VERY_LON", 'N', 10, 6), bytes.substr(64, 32));
  EXPECT_EQ(descriptor("X", 'M', 10, 0), bytes.substr(96, 32));

  Table reopened = Table::open("shape.dbf");
  EXPECT_EQ(300, reopened.field(0).width);
  EXPECT_EQ(321u, reopened.record_length());
  EXPECT_EQ(1, reopened.field_position("A_Very_Lon"));
  EXPECT_EQ(-1, reopened.field_position("a_very_long_name"));
  EXPECT_THROW(reopened.require_field("nd"), std::logic_error);
}

TEST(Table, FileNames) {
  EXPECT_EQ("matrix.dbf", table_file_name("matrix"));
  EXPECT_EQ("matrix.dbf", table_file_name("matrix.dbf"));
  EXPECT_EQ("wftemp1.tab", table_file_name("wftemp1.tab"));
  EXPECT_EQ("dir.d/words.dbf", table_file_name("dir.d/words"));
  EXPECT_EQ(".hidden.dbf", table_file_name(".hidden"));
}

TEST(Table, TableWithoutFieldsWorks) {
  ScratchDirectory dir;
  Table table = Table::create("empty", {});
  EXPECT_EQ(33u, read_bytes("empty.dbf").size());
  table.append_blank();
  table.close();
  EXPECT_EQ(34u, read_bytes("empty.dbf").size());
  Table reopened = Table::open("empty");
  EXPECT_EQ(1u, reopened.record_count());
  EXPECT_EQ(" ", reopened.record_image());
}

TEST(Table, HeaderIsRewrittenOnlyAfterAChange) {
  ScratchDirectory dir;
  three_numbers("matrix").close();
  std::string bytes = read_bytes("matrix.dbf");
  bytes.replace(1, 3, std::string("\x63\x01\x02", 3));  // 1999-01-02
  write_bytes("matrix.dbf", bytes);

  Table unchanged = Table::open("matrix");
  unchanged.go_bottom();
  unchanged.close();
  EXPECT_EQ(bytes, read_bytes("matrix.dbf"));

  Table changed = Table::open("matrix");
  changed.append_blank();
  changed.close();
  EXPECT_EQ(today(), read_bytes("matrix.dbf").substr(1, 3));
  EXPECT_EQ(1u, stored_count("matrix.dbf"));
}

TEST(Table, RecordPointerInRecordOrder) {
  ScratchDirectory dir;
  Table table = three_numbers("matrix");
  EXPECT_TRUE(table.eof());
  for (int i = 1; i <= 3; ++i) {
    table.append_blank();
    table.put_number(0, i);
  }
  table.close();

  table = Table::open("matrix");
  EXPECT_FALSE(table.eof());
  EXPECT_EQ(1u, table.record_number());
  std::string visited;
  for (; !table.eof(); table.skip()) visited += std::to_string(table.record_number());
  EXPECT_EQ("123", visited);
  EXPECT_EQ(4u, table.record_number());
  table.skip();
  EXPECT_TRUE(table.eof());
  table.go_bottom();
  EXPECT_EQ(3, table.number(0));
  table.go_to(0);
  EXPECT_TRUE(table.eof());
  EXPECT_EQ("     ", table.field_image(0));  // the blank record past the end
  table.go_to(2);
  EXPECT_EQ(2, table.number(0));
}

TEST(Table, MarkedRecordsAreVisitedUntilPack) {
  ScratchDirectory dir;
  Table table = three_numbers("matrix");
  for (int i = 1; i <= 5; ++i) {
    table.append_blank();
    table.put_number(0, i);
  }
  for (std::uint32_t record : {1u, 3u, 4u}) {
    table.go_to(record);
    table.mark_deleted();
  }
  int visited = 0;
  table.for_each_record([&] { ++visited; });
  EXPECT_EQ(5, visited);
  EXPECT_TRUE(table.eof());

  table.pack();
  EXPECT_EQ(2u, table.record_count());
  EXPECT_EQ(2, table.number(0));
  table.skip();
  EXPECT_EQ(2u, table.record_number());
  EXPECT_EQ(5, table.number(0));
  EXPECT_FALSE(table.is_deleted());
  EXPECT_EQ(2u, stored_count("matrix.dbf"));
  EXPECT_EQ(129u + 2 * 16, read_bytes("matrix.dbf").size());
}

TEST(Table, RewrittenStructureHoldsExactlyItsRows) {
  ScratchDirectory dir;
  const StructureRow kOld[] = {{"WORD", 'C', 40, 0}, {"varname", 'C', 10, 0}, {"extra", 'N', 3, 0}};
  rewrite_structure("wftemp2", kOld);
  const StructureRow kNew[] = {{"ti", 'm', 10, 0}, {"nd", 'n', 10, std::nullopt}};
  rewrite_structure("wftemp2", kNew);
  {
    Table structure = Table::open("wftemp2");
    ASSERT_EQ(2u, structure.record_count());
    structure.go_to(2);
    EXPECT_EQ("nd        ", structure.text(0));
    EXPECT_EQ("n", structure.text(1));
    EXPECT_EQ(" 10", structure.field_image(2));
    EXPECT_EQ("    ", structure.field_image(3));  // no decimals given: left blank
  }
  Table title = create_from_structure("title", "wftemp2");
  ASSERT_EQ(2, title.field_count());
  EXPECT_EQ((FieldSpec{"TI", 'M', 10, 0}), title.field(0));
  EXPECT_EQ((FieldSpec{"ND", 'N', 10, 0}), title.field(1));
  title.close();
}

TEST(Table, CopyToCopiesRecordsMarksAndMemoTexts) {
  ScratchDirectory dir;
  Table source = Table::create("title", {{"ti", 'M', 10, 0}, {"nd", 'N', 5, 0}});
  const std::string kTexts[] = {"first text", "", std::string(700, 'x')};
  for (const std::string& text : kTexts) {
    source.append_blank();
    source.put_memo(0, text);
    source.put_number(1, static_cast<double>(text.size()));
  }
  source.go_to(2);
  source.mark_deleted();
  source.copy_to("copy");
  EXPECT_TRUE(source.eof());
  source.close();

  Table copy = Table::open("copy");
  ASSERT_EQ(3u, copy.record_count());
  for (std::uint32_t record = 1; record <= 3; ++record) {
    copy.go_to(record);
    EXPECT_EQ(kTexts[record - 1], copy.memo(0));
    EXPECT_EQ(static_cast<double>(kTexts[record - 1].size()), copy.number(1));
    EXPECT_EQ(record == 2, copy.is_deleted());
  }
}

TEST(Table, MemoFieldRules) {
  ScratchDirectory dir;
  ScriptedErrors errors;
  Table title = Table::create("title", {{"ti", 'M', 10, 0}});
  title.append_blank();
  EXPECT_EQ("", title.memo(0));
  title.put_memo(0, "");
  EXPECT_EQ(std::string(10, ' '), title.field_image(0));
  EXPECT_EQ(4u, std::filesystem::file_size("title.dbt"));

  title.put_memo(0, std::string("up to\0the NUL", 13));
  EXPECT_EQ("         1", title.field_image(0));
  EXPECT_EQ("up to", title.memo(0));

  // A text read onto the end of a buffer keeps what the buffer held, on every path of the read.
  std::string framed = " ";
  title.append_memo(0, framed);
  EXPECT_EQ(" up to", framed);

  title.append_blank();
  title.put_memo(0, std::string(1'999'872, 'x'));  // no end byte within the readable blocks
  EXPECT_EQ("", title.memo(0));
  ASSERT_EQ(1u, errors.seen.size());
  EXPECT_EQ(301, errors.seen[0].number);
  EXPECT_EQ("TITLE->TI", errors.seen[0].place);
  title.append_memo(0, framed);
  EXPECT_EQ(" up to", framed);
  EXPECT_EQ(2u, errors.seen.size());

  title.append_blank();
  title.put_memo(0, std::string(1'500'000, 'y'));  // longer than the memo file's read cache
  framed = " ";
  title.append_memo(0, framed);
  EXPECT_EQ(" " + std::string(1'500'000, 'y'), framed);

  std::string beyond(10, ' ');
  beyond.replace(5, 5, "99999");
  title.append_record(" " + beyond);  // a block number past the end of the memo file
  EXPECT_EQ("", title.memo(0));
}

// A memo field narrower than a block number, as another program may write one.
// Whole or in pieces, a text whose block number the field cannot hold leaves it blank, reported.
TEST(Table, BlockNumberTooWideForAMemoFieldIsAnOverflow) {
  for (bool in_pieces : {false, true}) {
    SCOPED_TRACE(in_pieces ? "in pieces" : "whole");
    ScratchDirectory dir;
    write_bytes("narrow.dbf", encode_table_header({0x83, {}, 0, 0, {{"TI", 'M', 1, 0}}}));
    write_bytes("narrow.dbt", std::string("\x0c\0\0\0", 4));  // the next text goes to block 12
    ScriptedErrors errors;
    Table narrow = Table::open("narrow");
    narrow.append_blank();
    if (in_pieces) {
      narrow.put_memo_in_pieces(0, [](Table::MemoPieces& text) {
        std::memcpy(text.room(4), "text", 4);
        text.add(4);
        return true;
      });
    } else {
      narrow.put_memo(0, "text");
    }
    EXPECT_EQ(" ", narrow.field_image(0));
    ASSERT_EQ(1u, errors.seen.size());
    EXPECT_EQ(205, errors.seen[0].number);
    EXPECT_EQ("NARROW->TI", errors.seen[0].place);
  }
}

TEST(Table, SecondInstanceSeesRecordsOfTheFirst) {
  ScratchDirectory dir;
  Table first = create_structure_table("wftemp1");
  first.append_blank();
  first.put_text(0, "WORD");
  first.put_text(1, "C");
  first.put_number(2, 40);
  Table words = create_from_structure("words", "wftemp1");
  ASSERT_EQ(1, words.field_count());
  EXPECT_EQ(40, words.field(0).width);
}

TEST(Table, DestructorClosesWithoutReporting) {
  ScratchDirectory dir;
  {
    Table title = Table::create("title", {{"ti", 'M', 10, 0}});
    title.append_blank();
    title.put_memo(0, "kept");
  }
  Table title = Table::open("title");
  EXPECT_EQ(1u, title.record_count());
  EXPECT_EQ("kept", title.memo(0));
}

// Table files damaged in ways that would make a careless reader go out of bounds.
TEST(Table, RefusesCorruptTableFiles) {
  ScratchDirectory dir;
  {
    Table table = Table::create("good", {{"w", 'C', 4, 0}, {"n", 'N', 5, 0}});
    table.append_blank();
    table.put_text(0, "abcd");
  }
  const std::string good = read_bytes("good.dbf");
  ASSERT_EQ(97u + 10, good.size());
  for (const testing::HeaderDamage& damage : testing::header_damages()) {
    SCOPED_TRACE(damage.what);
    write_bytes("bad.dbf", damage.applied_to(good));
    ScriptedErrors errors;
    EXPECT_THROW(Table::open("bad"), RunAborted);
    ASSERT_EQ(1u, errors.seen.size());
    EXPECT_EQ(1004, errors.seen[0].number);
    EXPECT_EQ("bad.dbf", errors.seen[0].place);
    EXPECT_EQ(Offer::abort_only, errors.seen[0].offer);  // there is no table to go on with
  }
}

// Every cut of a valid file either opens with the complete records it holds or is refused.
TEST(Table, TruncatedFilesNeverReadPastTheirEnd) {
  ScratchDirectory dir;
  {
    Table table = Table::create("good", {{"w", 'C', 4, 0}, {"n", 'N', 5, 0}});
    for (int i = 0; i < 3; ++i) {
      table.append_blank();
      table.put_number(1, i);
    }
  }
  const std::string good = read_bytes("good.dbf");
  for (std::size_t length = 0; length <= good.size(); ++length) {
    SCOPED_TRACE(length);
    write_bytes("cut.dbf", good.substr(0, length));
    ScriptedErrors errors;
    if (length < 97) {
      EXPECT_THROW(Table::open("cut"), RunAborted);
      EXPECT_EQ(1u, errors.seen.size());
      continue;
    }
    Table table = Table::open("cut");
    std::uint32_t complete = static_cast<std::uint32_t>((length - 97) / 10);
    ASSERT_EQ(complete, table.record_count());
    int sum = 0;
    table.for_each_record([&] { sum += static_cast<int>(table.number(1)); });
    EXPECT_EQ(complete == 3 ? 3 : complete == 2 ? 1 : 0, sum);
  }
}

TEST(Table, FailedCreateIsReportedAndRetried) {
  ScratchDirectory dir;
  std::filesystem::create_directory("blocked.dbf");
  {
    ScriptedErrors errors({Choice::retry, Choice::abort});
    EXPECT_THROW(three_numbers("blocked"), RunAborted);
    ASSERT_EQ(2u, errors.seen.size());
    EXPECT_EQ("create", errors.seen[1].operation);
    EXPECT_EQ(Offer::abort_or_retry, errors.seen[1].offer);
  }
  {
    ScriptedErrors errors;  // Ignore cannot leave a table behind: it ends the run
    EXPECT_THROW(three_numbers("blocked"), RunAborted);
  }

  // The user clears the way and retries: the create goes through.
  struct ClearAndRetry : ErrorHandler {
    ErrorHandler* previous = install_error_handler(this);
    ~ClearAndRetry() override { install_error_handler(previous); }
    Recovery handle(const RuntimeError&) override {
      std::filesystem::remove("blocked.dbf");
      return Recovery::retry;
    }
  } handler;
  three_numbers("blocked").close();
  EXPECT_EQ(129u, read_bytes("blocked.dbf").size());
}

TEST(Table, CreateInReadOnlyDirectoryFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ScratchDirectory dir;
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ScriptedErrors errors({Choice::abort});
  EXPECT_THROW(three_numbers("matrix"), RunAborted);
  ASSERT_EQ(1u, errors.seen.size());
  EXPECT_FALSE(std::filesystem::exists("matrix.dbf"));
}

// A write that fails part way (a full disk) and is answered with Abort: the table left behind
// counts exactly the whole records that reached the disk, and a record cut short is cut off.
TEST(Table, AbortAfterAFailedWriteCountsTheWholeRecordsOnDisk) {
  constexpr rlim_t kRoom = 20000;  // 129 header bytes and 1241 records of 16, then 15 bytes
  constexpr std::uint32_t kWholeRecords = (kRoom - 129) / 16;
  const std::string kRecord = "     1    2    3";
  const struct {
    const char* when;
    const char* name;
    std::function<void()> write;
  } kCases[] = {
      {"at close", "matrix",
       [&] {
         Table matrix = three_numbers("matrix");
         for (int i = 0; i < 5000; ++i) matrix.append_record(kRecord);
         matrix.close();
       }},
      // More than a window of records: the failure comes while appending, and the table is
      // closed by its destructor on the way out.
      {"while appending", "matrix",
       [&] {
         Table matrix = three_numbers("matrix");
         for (int i = 0; i < 300000; ++i) matrix.append_record(kRecord);
       }},
      {"in a copy", "matrix2",
       [&] {
         Table matrix = Table::open("source");
         matrix.copy_to("matrix2");
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.when);
    ScratchDirectory dir;
    {
      Table source = three_numbers("source");
      for (int i = 0; i < 5000; ++i) source.append_record(kRecord);
    }
    ScriptedErrors errors({Choice::abort});
    {
      testing::FileSizeLimit full(kRoom);
      EXPECT_THROW(c.write(), RunAborted);
    }
    EXPECT_EQ(1u, errors.seen.size());
    const std::string file = std::string(c.name) + ".dbf";
    EXPECT_EQ(kWholeRecords, stored_count(file));
    EXPECT_EQ(129u + kWholeRecords * 16, read_bytes(file).size());
    EXPECT_EQ(kRecord, read_bytes(file).substr(129 + (kWholeRecords - 1) * 16));
  }
}

// Blank records given at once reach the file only when records after them are written or the
// table is closed; until then they read as blank. Records 40,001 bytes long, so that a record
// window holds 26 of them and a hundred blanks cross several windows.
TEST(Table, BlankRecordsGivenAtOnceAreWrittenWhereverTheRunEnds) {
  const std::vector<FieldSpec> kWide = {{"text", 'C', 40000, 0}};
  constexpr std::uint32_t kBlanks = 100;
  const struct {
    const char* what;
    std::vector<std::uint32_t> writes;  // records given a text, in this order
    bool append_after = false;          // then a record appended after the blanks
    bool aborted = false;               // the table closed by its destructor
  } kCases[] = {
      {"none written", {}},
      {"in order, closed on the way out", {1, 2, 3, 27, 28, 40}, false, true},
      {"out of order, far ahead first", {90, 5, 70, 30, 6, 100}},
      {"the last alone, on the way out", {100}, false, true},
      {"one appended after them", {50}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    std::vector<std::string> model(kBlanks, std::string(40001, ' '));
    {
      Table table = Table::create("wide", kWide);
      table.append_blanks(kBlanks);
      EXPECT_EQ(kBlanks, table.record_count());
      EXPECT_EQ(kBlanks, table.record_number());
      EXPECT_EQ(65u, std::filesystem::file_size("wide.dbf"));  // only the header so far
      for (std::uint32_t record : c.writes) {
        const std::string text = "record " + std::to_string(record);
        table.go_to(record);
        EXPECT_EQ(model[record - 1], table.record_image());
        table.put_text(0, text);
        model[record - 1].replace(1, text.size(), text);
      }
      if (c.append_after) {
        table.append_record(std::string(40001, '*'));
        model.push_back(std::string(40001, '*'));
      }
      // Every record reads as the model has it, written or not.
      std::uint32_t number = 0;
      for (table.go_top(); !table.eof(); table.skip()) {
        ASSERT_EQ(model[number++], table.record_image()) << "record " << number;
      }
      EXPECT_EQ(model.size(), number);
      if (!c.aborted) table.close();
    }
    const std::string bytes = read_bytes("wide.dbf");
    EXPECT_EQ(model.size(), stored_count("wide.dbf"));
    ASSERT_EQ(65u + model.size() * 40001, bytes.size());
    for (std::size_t r = 0; r < model.size(); ++r) {
      ASSERT_EQ(model[r], bytes.substr(65 + r * 40001, 40001)) << "record " << r + 1;
    }
  }
}

// A disk that fills while blank records are written: Abort leaves the whole records that fit,
// the one written among them included.
TEST(Table, BlankRecordsGivenAtOnceOnAFullDiskLeaveTheWholeRecordsThatFit) {
  ScratchDirectory dir;
  constexpr rlim_t kRoom = 1000000;  // the header of 65 bytes and 24 records, then 39,959 bytes
  ScriptedErrors errors({Choice::abort});
  {
    testing::FileSizeLimit full(kRoom);
    Table table = Table::create("wide", {{"text", 'C', 40000, 0}});
    table.append_blanks(100);
    table.go_to(10);
    table.put_text(0, "ten");
    EXPECT_THROW(table.close(), RunAborted);
  }
  EXPECT_EQ(1u, errors.seen.size());
  const std::string bytes = read_bytes("wide.dbf");
  EXPECT_EQ(24u, stored_count("wide.dbf"));
  ASSERT_EQ(65u + 24 * 40001, bytes.size());
  std::string expected(24 * 40001, ' ');
  expected.replace(9 * 40001 + 1, 3, "ten");
  EXPECT_TRUE(bytes.substr(65) == expected);
}

// A table whose header does not fit on the disk is no table: nothing is left that a later run
// would open as one.
TEST(Table, AbortWhileWritingTheHeaderLeavesNoFile) {
  ScratchDirectory dir;
  std::vector<FieldSpec> fields;
  for (int i = 0; i < 100; ++i) fields.push_back({"v" + std::to_string(i), 'N', 5, 0});
  ScriptedErrors errors({Choice::abort});
  {
    testing::FileSizeLimit full(1024);  // the header takes 3233 bytes
    EXPECT_THROW(Table::create("matrix", fields), RunAborted);
  }
  EXPECT_EQ(1u, errors.seen.size());
  EXPECT_FALSE(std::filesystem::exists("matrix.dbf"));
}

// A full disk while texts are appended, then Abort: the table counts the records whose texts
// reached the memo file whole, and the memo file ends after the last of them.
TEST(Table, AbortAfterAFailedMemoWriteCountsOnlyRecordsWithWholeTexts) {
  ScratchDirectory dir;
  ScriptedErrors errors({Choice::abort});
  {
    testing::FileSizeLimit full(20000);
    Table title = Table::create("title", {{"ti", 'M', 10, 0}});
    EXPECT_THROW(
        {
          for (int i = 0; i < 100; ++i) {
            title.append_blank();
            title.put_memo(0, std::string(700, static_cast<char>('a' + i % 26)));
          }
          title.close();
        },
        RunAborted);
  }
  EXPECT_EQ(1u, errors.seen.size());
  EXPECT_EQ(testing::damaged_tables("."), std::vector<std::string>{});
  Table title = Table::open("title");
  EXPECT_GT(title.record_count(), 0u);
  EXPECT_LT(title.record_count(), 100u);
  for (std::uint32_t i = 0; i < title.record_count(); ++i) {
    title.go_to(i + 1);
    EXPECT_EQ(std::string(700, static_cast<char>('a' + i % 26)), title.memo(0)) << i;
  }
}

// Texts rewritten into new blocks until the disk is full, then Abort: every record keeps its
// text, the new one where it reached the disk whole, else the old one.
TEST(Table, AbortAfterAFailedMemoRewriteKeepsEachRecordsLastWholeText) {
  ScratchDirectory dir;
  Table title = Table::create("title", {{"ti", 'M', 10, 0}});
  for (int i = 0; i < 40; ++i) {
    title.append_blank();
    title.put_memo(0, std::string(100, static_cast<char>('a' + i % 26)));
  }
  title.close();
  ScriptedErrors errors({Choice::abort});
  {
    testing::FileSizeLimit full(30000);
    Table rewritten = Table::open("title");
    EXPECT_THROW(
        {
          for (std::uint32_t i = 1; i <= 40; ++i) {
            rewritten.go_to(i);
            rewritten.put_memo(0, std::string(600, static_cast<char>('A' + (i - 1) % 26)));
          }
          rewritten.close();
        },
        RunAborted);
  }
  EXPECT_EQ(1u, errors.seen.size());
  EXPECT_EQ(testing::damaged_tables("."), std::vector<std::string>{});
  Table reopened = Table::open("title");
  ASSERT_EQ(40u, reopened.record_count());
  int rewritten = 0;
  for (std::uint32_t i = 0; i < 40; ++i) {
    reopened.go_to(i + 1);
    const std::string text = reopened.memo(0);
    const bool is_new = text == std::string(600, static_cast<char>('A' + i % 26));
    rewritten += is_new ? 1 : 0;
    if (!is_new) {
      EXPECT_EQ(std::string(100, static_cast<char>('a' + i % 26)), text) << i;
    }
  }
  EXPECT_GT(rewritten, 0);
  EXPECT_LT(rewritten, 40);
}

// The file names of a table, its memo, its index and its copy may be links to files elsewhere:
// each is replaced by a new file, and what a link pointed to stays as it was.
TEST(Table, LinksInThePlaceOfItsFilesAreReplaced) {
  ScratchDirectory dir;
  std::filesystem::create_directory("elsewhere");
  const char* kNames[] = {"title.dbf", "title.dbt", "word.ntx", "copy.dbf", "copy.dbt"};
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic links" : "hard links");
    for (const char* name : kNames) {
      std::filesystem::path target = std::filesystem::absolute("elsewhere") / name;
      write_bytes(target, "keep me");
      std::filesystem::remove(name);
      if (symbolic) {
        std::filesystem::create_symlink(target, name);
      } else {
        std::filesystem::create_hard_link(target, name);
      }
    }
    {
      Table title = Table::create("title", {{"word", 'C', 4, 0}, {"ti", 'M', 10, 0}});
      title.append_blank();
      title.put_text(0, "bee");
      title.put_memo(1, "a bee in a hive");
      title.create_index("word", 0);
      title.copy_to("copy");
    }
    for (const char* name : kNames) {
      SCOPED_TRACE(name);
      EXPECT_EQ("keep me", read_bytes(std::filesystem::path("elsewhere") / name));
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
      EXPECT_EQ(1u, std::filesystem::hard_link_count(name));
    }
    EXPECT_EQ("a bee in a hive", Table::open("copy").memo(1));
  }

  // A table opened for update through a symbolic link is read, never written through it.
  {
    Table plain = three_numbers("elsewhere/linked");
    plain.append_blank();
  }
  std::filesystem::create_symlink(std::filesystem::absolute("elsewhere/linked.dbf"), "linked.dbf");
  const std::string target = read_bytes("elsewhere/linked.dbf");
  ScriptedErrors errors({Choice::abort});
  EXPECT_THROW(
      {
        Table linked = Table::open("linked");
        EXPECT_EQ(1u, linked.record_count());
        linked.append_blank();
        linked.close();
      },
      RunAborted);
  EXPECT_EQ("write", errors.seen.at(0).operation);
  EXPECT_EQ(target, read_bytes("elsewhere/linked.dbf"));
}

// Runs in a child process: writes a table past a file-size limit of 20000 bytes.
void write_past_file_size_limit() {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{20000, 20000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ScriptedErrors errors({Choice::abort});
  try {
    Table matrix = three_numbers("matrix");
    for (int i = 0; i < 5000; ++i) matrix.append_record("     1    2    3");
    matrix.close();
  } catch (const RunAborted&) {
    std::fprintf(stderr, "aborted after %s error", errors.seen.at(0).operation.c_str());
    std::_Exit(2);
  }
  std::_Exit(0);
}

// A write past the file-size limit fails with EFBIG: reported, never a silently short table.
TEST(TableDeathTest, FailedWriteEndsTheRunThroughTheErrorBox) {
  ScratchDirectory dir;
  EXPECT_EXIT(write_past_file_size_limit(), ::testing::ExitedWithCode(2),
              "aborted after write error");
}

}  // namespace
}  // namespace lexomat
