// The documents a run takes: 1, 2, 3, ... as long as the number does not exceed the document
// count, which may be fractional, zero, negative or very large.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "main/answers.h"

namespace lexomat {

// The number of the last document for a document count: its whole part, 0 below 1, and never
// more than a table file can count (so every document loop ends).
inline std::uint32_t last_document_number(double document_count) {
  if (!(document_count >= 1.0)) return 0;  // also a count that is no number
  return static_cast<std::uint32_t>(std::floor(std::fmin(document_count, kMaxDocumentCount)));
}

// The file name of document `number`: "text", the number in decimal digits, ".txt".
inline std::string document_file_name(std::uint64_t number) {
  return "text" + std::to_string(number) + ".txt";
}

}  // namespace lexomat
