#include "cosine/row_text.h"

#include "runtime/numbers.h"

namespace lexomat {

std::string_view cell_text(std::string_view image, std::string_view zero_text) {
  // The table writes right-aligned images, so dropping the leading blanks leaves exactly the
  // number text of the value it reads back.
  std::size_t start = image.find_first_not_of(' ');
  if (start == std::string_view::npos) return zero_text;
  std::size_t end = image.find_last_not_of(' ');
  return image.substr(start, end - start + 1);
}

RowText::RowText(const Table& table) {
  for (int k = 0; k < table.field_count(); ++k) {
    const FieldSpec& field = table.field(k);
    zero_texts_.push_back(number_text(0.0, field.decimals));
  }
}

const std::string& RowText::build(const Table& table) {
  row_.clear();
  for (int k = 0; k < static_cast<int>(zero_texts_.size()); ++k) {
    row_.append(cell_text(table.field_image(k), zero_texts_[static_cast<std::size_t>(k)]));
    row_.push_back(' ');
  }
  return row_;
}

}  // namespace lexomat
