#include "cosine/word_label.h"

#include "runtime/ascii.h"

namespace lexomat {
namespace {

// Codes 65 to 127 take the capitalised form: the letters, the six characters between the two
// alphabets, the four after them and DEL.
constexpr unsigned char kFirstCapitalised = 65;
constexpr unsigned char kLastCapitalised = 127;

}  // namespace

std::string word_label(std::string_view stored_word) {
  std::string label(ascii::without_trailing_blanks(stored_word));
  if (label.empty()) return label;
  auto first = static_cast<unsigned char>(label[0]);
  if (first < kFirstCapitalised || first > kLastCapitalised) return label;
  label[0] = ascii::upper(label[0]);
  for (std::size_t i = 1; i < label.size(); ++i) label[i] = ascii::lower(label[i]);
  return label;
}

}  // namespace lexomat
