// The number text of an exported cell written out the plain way, to hold the row builder against:
// the image without its blanks, or the text of 0 for a blank cell.
#pragma once

#include <string_view>

namespace lexomat::testing {

// The table writes right-aligned images, so dropping the blanks leaves exactly the number text of
// the value it reads back. `zero_text` stands for a blank cell, which reads 0.
inline std::string_view cell_text(std::string_view image, std::string_view zero_text) {
  const std::size_t first = image.find_first_not_of(' ');
  if (first == std::string_view::npos) return zero_text;
  return image.substr(first, image.find_last_not_of(' ') + 1 - first);
}

}  // namespace lexomat::testing
