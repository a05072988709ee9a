#include "runtime/tables/sparse_record_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "runtime/tables/dbf_format.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::ScratchDirectory;
using testing::ScriptedErrors;
using Choice = ScriptedErrors::Choice;

// The records of a table, without their in-use mark.
std::vector<std::string> records_of(const std::string& name) {
  Table table = Table::open(name);
  std::vector<std::string> records;
  for (table.go_top(); !table.eof(); table.skip()) {
    records.emplace_back(table.record_image().substr(1));
  }
  table.close();
  return records;
}

// Each record is the one append_blank and put_number of every filled field would make, for
// fields of a kernel's shape (N 5 0), of other shapes and of several shapes, with fields left
// blank between them; it reads back exactly its values unless a value is rounded.
TEST(SparseRecordWriterTest, RecordsAreThoseTheTableStoresFieldByField) {
  ScratchDirectory dir;
  const struct {
    const char* name;
    std::vector<FieldSpec> fields;
    std::vector<int> filled;
  } kTables[] = {
      {"counts",
       {{"A", 'N', 5, 0}, {"B", 'N', 5, 0}, {"C", 'N', 5, 0}, {"D", 'N', 5, 0}},
       {0, 2, 3}},
      {"wide", {{"A", 'N', 7, 0}, {"B", 'C', 3, 0}, {"C", 'N', 7, 0}}, {0, 2}},
      {"mixed", {{"A", 'N', 5, 0}, {"B", 'N', 6, 2}, {"C", 'N', 6, 0}}, {0, 1, 2}},
  };
  // Whole values, small and large, and values that are rounded where there are no decimals.
  const std::vector<NumberCell> kRecords[] = {
      {},         {{0, 1}, {2, 99999}}, {{2, 42}}, {{0, 10000}, {2, 9999}},
      {{0, 2.5}}, {{0, -7}, {2, 0.25}},
  };
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    Table written = Table::create(t.name, t.fields);
    Table stored = Table::create(std::string(t.name) + "_by_field", t.fields);
    SparseRecordWriter writer(written, t.filled);
    for (const std::vector<NumberCell>& cells : kRecords) {
      const bool exact = writer.append(cells);
      stored.append_blank();
      bool reads_back = true;
      auto cell = cells.begin();
      for (int position : t.filled) {
        const bool given = cell != cells.end() && cell->position == position;
        const double value = given ? (cell++)->value : 0.0;
        stored.put_number(position, value);
        reads_back = reads_back && stored.number(position) == value;
      }
      EXPECT_EQ(written.record_image(), stored.record_image());
      EXPECT_EQ(exact, reads_back) << written.record_image();
    }
  }
}

// A value that does not fit its field goes, like every filled field after it, through the
// table's store: the error box comes in field order, Ignore leaves the field blank, and Abort
// keeps the records and the fields before it whole on disk.
TEST(SparseRecordWriterTest, AValueThatDoesNotFitGoesThroughTheTable) {
  ScratchDirectory dir;
  ScriptedErrors errors({Choice::ignore, Choice::abort});
  {
    Table matrix =
        Table::create("matrix", {{"v1", 'N', 5, 0}, {"v2", 'N', 5, 0}, {"v3", 'N', 5, 0}});
    SparseRecordWriter writer(matrix, {1, 2});
    EXPECT_TRUE(writer.append({{2, 42}}));
    EXPECT_FALSE(writer.append({{1, 100000}, {2, 5}}));
    EXPECT_EQ(std::string(14, ' ') + "5", matrix.record_image().substr(1));
    ASSERT_EQ(1u, errors.seen.size());
    EXPECT_EQ(205, errors.seen[0].number);
    EXPECT_THROW(writer.append({{1, 3}, {2, 123456}}), RunAborted);
  }
  const std::string blank(5, ' ');
  EXPECT_EQ((std::vector<std::string>{blank + "    0   42", blank + blank + "    5",
                                      blank + "    3" + blank}),
            records_of("matrix"));
}

TEST(SparseRecordWriterTest, OnlyNumericFieldsThatHold0InOrderCanBeFilled) {
  ScratchDirectory dir;
  Table table = Table::create("t", {{"A", 'N', 5, 0}, {"B", 'C', 5, 0}, {"C", 'N', 2, 2}});
  EXPECT_THROW(SparseRecordWriter(table, {1}), std::logic_error);
  EXPECT_THROW(SparseRecordWriter(table, {2}), std::logic_error);
  Table numbers = Table::create("n", {{"A", 'N', 5, 0}, {"B", 'N', 5, 0}});
  EXPECT_THROW(SparseRecordWriter(numbers, {1, 0}), std::logic_error);
}

}  // namespace
}  // namespace lexomat
