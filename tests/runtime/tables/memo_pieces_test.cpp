#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/table_check.h"
#include "runtime/files/file_size_limit.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;

Table document_table(const std::string& name) {
  return Table::create(name, {{"ti", 'M', 10, 0}, {"nd", 'N', 5, 0}});
}

// Hands over the pieces in turn, each in room larger than it, then ends, or fails where
// `fail_after` says.
struct Pieces {
  std::vector<std::string> pieces;
  std::size_t fail_after = SIZE_MAX;
  bool operator()(Table::MemoPieces& text) const {
    for (std::size_t next = 0; next < pieces.size(); ++next) {
      if (next == fail_after) return false;
      const std::string& piece = pieces[next];
      char* room = text.room(piece.size() + 7);
      std::memcpy(room, piece.data(), piece.size());
      text.add(piece.size());
    }
    return fail_after == SIZE_MAX;
  }
};

// Texts given in pieces land where whole texts would, an empty one included; a source that
// fails, early or after more than the memo keeps pending, leaves no trace. Pieces that take the
// pending bytes past their limit are written behind the ones before them.
TEST(MemoPieces, StoreWhatWholeTextsStoreAndAFailureLeavesNoTrace) {
  ScratchDirectory dir;
  const std::string big(5 << 20, 'x');
  const std::string most_of_a_window(700000, 'w');
  const std::vector<Pieces> sources = {
      {{"ab", "",
        "c\x1A"
        "d"}},
      {{}},
      {{"one", "two"}, 1},
      {{big, big}, 2},
      {{std::string(511, 'y'), "z"}},
      {{most_of_a_window, most_of_a_window, "v"}},
      {{"after", most_of_a_window}},
      {{big}},
  };
  Table pieces = document_table("pieces");
  Table expected = document_table("expected");
  for (const Pieces& source : sources) {
    pieces.append_blank();
    pieces.put_memo_in_pieces(0, std::ref(source));
    std::string whole;
    if (source.fail_after == SIZE_MAX) {
      for (const std::string& piece : source.pieces) whole += piece;
    }
    expected.append_blank();
    expected.put_memo(0, whole);
  }
  pieces.close();
  expected.close();
  EXPECT_EQ(read_bytes("expected.dbt"), read_bytes("pieces.dbt"));
  EXPECT_EQ(read_bytes("expected.dbf").substr(32), read_bytes("pieces.dbf").substr(32));
}

// A source that never ends (a document that grows while it is read) fills the disk: the failed
// write is reported once, and Abort leaves the memo file ending after the last whole text and the
// table counting only the records before the one given up.
TEST(MemoPieces, ASourceThatFillsTheDiskIsReportedOnceAndLeavesNoTrace) {
  ScratchDirectory dir;
  testing::ScriptedErrors errors({testing::ScriptedErrors::Choice::abort});
  {
    testing::FileSizeLimit full(3 << 20);
    Table title = document_table("title");
    title.append_blank();
    title.put_memo(0, "first");
    title.append_blank();
    EXPECT_THROW(title.put_memo_in_pieces(0,
                                          [](Table::MemoPieces& text) {
                                            for (;;) {
                                              std::memset(text.room(65536), 'y', 65536);
                                              text.add(65536);
                                            }
                                            return true;
                                          }),
                 RunAborted);
  }
  EXPECT_EQ(1u, errors.seen.size());
  EXPECT_EQ(testing::damaged_tables("."), std::vector<std::string>{});
  EXPECT_EQ(512u + 6u, read_bytes("title.dbt").size());
  Table title = Table::open("title");
  ASSERT_EQ(1u, title.record_count());
  EXPECT_EQ("first", title.memo(0));
}

}  // namespace
}  // namespace lexomat
