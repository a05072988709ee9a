#include "cosine/row_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/eight_bytes.h"
#include "runtime/numbers.h"

namespace lexomat {
namespace {

// A cell's text is found and copied in whole words: reads run up to this many bytes past a cell,
// writes up to this many past a text.
constexpr std::size_t kWord = eight_bytes::kSize;
constexpr std::size_t kCopied = 2 * kWord;

// The blanks a cell starts with, eight bytes a step (the bytes past it are read, not counted).
std::size_t leading_blanks(const char* cell, std::size_t width) {
  for (std::size_t at = 0; at < width; at += kWord) {
    const std::uint64_t others = eight_bytes::load(cell + at) ^ eight_bytes::kBlanks;
    if (others != 0) return std::min(width, at + eight_bytes::first_nonzero_byte(others));
  }
  return width;
}

}  // namespace

std::string_view cell_text(std::string_view image, std::string_view zero_text) {
  // The table writes right-aligned images, so dropping the leading blanks leaves exactly the
  // number text of the value it reads back.
  std::string_view text = ascii::trim_blanks(image);
  return text.empty() ? zero_text : text;
}

RowText::RowText(const Table& table) {
  std::size_t longest_row = 0;
  for (int k = 0; k < table.field_count(); ++k) {
    const FieldSpec& field = table.field(k);
    const auto width = static_cast<std::size_t>(field.width);
    cells_.push_back({table.field_offset(k), width, number_text(0.0, field.decimals)});
    longest_row += std::max(width, cells_.back().zero_text.size()) + 1;
  }
  record_.assign(table.record_length() + kCopied, ascii::kBlank);
  row_.assign(longest_row + kCopied, ascii::kBlank);
}

std::string_view RowText::build(const Table& table) {
  const std::string_view record = table.record_image();
  std::memcpy(record_.data(), record.data(), std::min(record.size(), record_.size() - kCopied));
  char* out = row_.data();
  for (const Cell& cell : cells_) {
    const char* image = record_.data() + cell.offset;
    std::size_t first = leading_blanks(image, cell.width);
    std::size_t end = cell.width;
    while (end > first && image[end - 1] == ascii::kBlank) --end;
    std::string_view text(image + first, end - first);
    if (text.empty()) text = cell.zero_text;
    if (text.size() <= kCopied && text.data() != cell.zero_text.data()) {
      std::memcpy(out, text.data(), kCopied);  // the bytes past the text are written over next
    } else {
      std::memcpy(out, text.data(), text.size());
    }
    out += text.size();
    *out++ = ascii::kBlank;
  }
  return {row_.data(), static_cast<std::size_t>(out - row_.data())};
}

}  // namespace lexomat
