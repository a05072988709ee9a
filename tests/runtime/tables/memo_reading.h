// Reading a memo text whole and giving a text piece by piece, for tests that check the memo
// file's bytes against what was stored.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/tables/memo_file.h"

namespace lexomat::testing {

// The text whose first block is `block`, or nothing when it cannot be read.
inline std::optional<std::string> read_memo(MemoFile& memo, std::uint32_t block) {
  std::string text;
  if (!memo.read_into(block, text)) return std::nullopt;
  return text;
}

inline std::optional<std::string> read_memo(MemoFile&& memo, std::uint32_t block) {
  return read_memo(memo, block);
}

// The next piece of a text begun with begin_text.
inline void append_piece(MemoFile& memo, std::string_view piece) {
  if (piece.empty()) return;
  std::memcpy(memo.text_room(piece.size()), piece.data(), piece.size());
  memo.extend_text(piece.size());
}

}  // namespace lexomat::testing
