#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/table.h"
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

}  // namespace
}  // namespace lexomat
