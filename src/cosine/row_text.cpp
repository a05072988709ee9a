#include "cosine/row_text.h"

#include <algorithm>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/numbers.h"

namespace lexomat {

std::string_view cell_text(std::string_view image, std::string_view zero_text) {
  // The table writes right-aligned images, so dropping the leading blanks leaves exactly the
  // number text of the value it reads back.
  std::string_view text = ascii::trim_blanks(image);
  return text.empty() ? zero_text : text;
}

RowText::RowText(const Table& table) : layout_(table) {
  for (int k = 0; k < table.field_count(); ++k) {
    const FieldSpec& field = table.field(k);
    zero_texts_.push_back(number_text(0.0, field.decimals));
    longest_row_ += std::max(static_cast<std::size_t>(field.width), zero_texts_.back().size()) + 1;
  }
}

const std::string& RowText::build(const Table& table) {
  // One pass over the record image into a buffer long enough for any row.
  const std::string_view record = table.record_image();
  row_.resize(longest_row_);
  char* out = row_.data();
  for (int k = 0; k < layout_.field_count(); ++k) {
    std::string_view text =
        cell_text(layout_.field(record, k), zero_texts_[static_cast<std::size_t>(k)]);
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = ' ';
  }
  row_.resize(static_cast<std::size_t>(out - row_.data()));
  return row_;
}

}  // namespace lexomat
