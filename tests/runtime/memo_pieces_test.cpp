#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;
using PieceSource = Table::PieceSource;

Table document_table(const std::string& name) {
  return Table::create(name, {{"ti", 'M', 10, 0}, {"nd", 'N', 5, 0}});
}

// Hands over the pieces in turn, then ends, or fails where `fail_after` says.
struct Pieces {
  std::vector<std::string> pieces;
  std::size_t fail_after = SIZE_MAX;
  std::size_t next = 0;
  PieceSource operator()(std::string& piece) {
    if (next == fail_after) return PieceSource::failed;
    if (next == pieces.size()) return PieceSource::end;
    piece += pieces[next++];
    return PieceSource::more;
  }
};

// Texts given in pieces land where whole texts would, an empty one and a NUL included; a source
// that fails, early or after more than the memo keeps pending, leaves no trace.
TEST(MemoPieces, StoreWhatWholeTextsStoreAndAFailureLeavesNoTrace) {
  ScratchDirectory dir;
  const std::string big(5 << 20, 'x');
  const std::vector<Pieces> sources = {
      {{"ab", "",
        "c\x1A"
        "d"}},
      {{}},
      {{"one", "two"}, 1},
      {{big, big}, 2},
      {{std::string(511, 'y'), "z"}},
      {{"be", std::string("fore\0after", 10), "never"}},
  };
  const std::vector<std::string> whole = {
      "abc\x1A"
      "d",
      "",
      "",
      "",
      std::string(511, 'y') + "z",
      "befor"
      "e"};
  Table pieces = document_table("pieces");
  Table expected = document_table("expected");
  for (std::size_t i = 0; i < sources.size(); ++i) {
    pieces.append_blank();
    Pieces source = sources[i];
    pieces.put_memo_in_pieces(0, std::ref(source));
    expected.append_blank();
    expected.put_memo(0, whole[i]);
  }
  pieces.close();
  expected.close();
  EXPECT_EQ(read_bytes("expected.dbt"), read_bytes("pieces.dbt"));
  EXPECT_EQ(read_bytes("expected.dbf").substr(32), read_bytes("pieces.dbf").substr(32));
}

}  // namespace
}  // namespace lexomat
