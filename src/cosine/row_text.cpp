#include "cosine/row_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/eight_bytes.h"
#include "runtime/numbers/numbers.h"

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

RowText::RowText(const Table& table) : layout_(table.layout()) {
  std::size_t longest_row = 0;
  for (int k = 0; k < layout_->field_count(); ++k) {
    zero_texts_.push_back(number_text(0.0, layout_->decimals(k)));
    longest_row += std::max(layout_->width(k), zero_texts_.back().size()) + 1;
  }
  record_.assign(layout_->record_length() + kCopied, ascii::kBlank);
  row_.assign(longest_row + kCopied, ascii::kBlank);
}

std::string_view RowText::build(const Table& table) {
  const std::string_view record = table.record_image();
  const std::size_t length = record_.size() - kCopied;
  std::memcpy(record_.data(), record.data(), std::min(record.size(), length));
  // The fields are read within the copy, whose blanks after the record the word reads run into.
  const std::string_view copy(record_.data(), length);
  char* out = row_.data();
  for (int k = 0; k < layout_->field_count(); ++k) {
    const std::string_view image = layout_->field(copy, k);
    const std::string& zero_text = zero_texts_[static_cast<std::size_t>(k)];
    std::size_t first = leading_blanks(image.data(), image.size());
    std::size_t end = image.size();
    while (end > first && image[end - 1] == ascii::kBlank) --end;
    std::string_view text = image.substr(first, end - first);
    if (text.empty()) text = zero_text;
    if (text.size() <= kCopied && text.data() != zero_text.data()) {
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
