#include "main/leest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/document_fixtures.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::make_document_table;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::stored_texts;
using testing::StringConsole;

class LeestTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
  StringConsole console_;
  ScriptedErrors errors_;
};

TEST_F(LeestTest, NormalisesEveryDocumentInItsRecord) {
  make_document_table({"Cats, dogs and mice.", "", "   ",
                       "It's U.S.A.\x1A"
                       "hidden"});
  leest(4);
  EXPECT_EQ((std::vector<std::string>{" CAT   DOG  AND MICE  ", "  ", "  ", " IT   U   A  "}),
            stored_texts());
  EXPECT_TRUE(errors_.seen.empty());
}

TEST_F(LeestTest, DocumentCountTakesTheWholePart) {
  const struct {
    double v2;
    std::vector<std::string> expected;
  } kCases[] = {
      {2.7, {" A ", " B ", "c"}},
      {0, {"a", "b", "c"}},
      {-1, {"a", "b", "c"}},
  };
  for (const auto& c : kCases) {
    make_document_table({"a", "b", "c"});
    leest(c.v2);
    EXPECT_EQ(c.expected, stored_texts()) << "v2 = " << c.v2;
  }
}

TEST_F(LeestTest, TextGrowingPastItsBlockLeavesOtherRecordsAlone) {
  // 511 bytes and the end byte fill one block exactly; the framing blanks push it past it.
  const std::string first(511, 'a');
  make_document_table({first, "second", "third"});
  leest(1);
  EXPECT_EQ((std::vector<std::string>{" " + std::string(511, 'A') + " ", "second", "third"}),
            stored_texts());
}

// No end byte in the first 3906 blocks: the memo cannot be read back. The empty text's two blanks
// still fit the old text's blocks, which run to its end byte far past the read limit: they go in
// place, and the memo file keeps its size.
TEST_F(LeestTest, UnreadableTextIsReportedAndNormalisedAsEmptyInPlace) {
  for (std::size_t length : {std::size_t{1999872}, std::size_t{2050085}}) {
    SCOPED_TRACE(length);
    errors_.seen.clear();
    make_document_table({std::string(length, 'x'), " b "});
    const std::string memo_before = testing::read_bytes("title.dbt");
    const std::string table_before = testing::read_bytes("title.dbf");
    leest(2);
    ASSERT_EQ(1u, errors_.seen.size());
    EXPECT_EQ(301, errors_.seen[0].number);
    EXPECT_EQ((std::vector<std::string>{"  ", " B "}), stored_texts());
    const std::string memo = testing::read_bytes("title.dbt");
    ASSERT_EQ(memo_before.size(), memo.size());
    EXPECT_EQ(std::string("  \x1Axx"), memo.substr(512, 5));
    // Record 1 still names block 1.
    const std::string table = testing::read_bytes("title.dbf");
    EXPECT_EQ(table_before.substr(97, 11), table.substr(97, 11));
  }
}

}  // namespace
}  // namespace lexomat
