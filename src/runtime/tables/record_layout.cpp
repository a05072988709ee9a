#include "runtime/tables/record_layout.h"

namespace lexomat {

RecordLayout::RecordLayout(const std::vector<FieldSpec>& fields) {
  fields_.reserve(fields.size());
  for (const FieldSpec& field : fields) {
    // A field's width and decimals are a byte each on disk (a character field's width two).
    fields_.push_back({static_cast<std::uint32_t>(record_length_),
                       static_cast<std::uint16_t>(field.width),
                       static_cast<std::uint8_t>(field.decimals), field.type});
    record_length_ += static_cast<std::size_t>(field.width);
  }
}

}  // namespace lexomat
