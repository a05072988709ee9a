#include "cosine/word_label.h"

namespace lexomat {
namespace {

// Codes 65 to 127 take the capitalised form: the letters, the six characters between the two
// alphabets, the four after them and DEL.
constexpr unsigned char kFirstCapitalised = 65;
constexpr unsigned char kLastCapitalised = 127;

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string word_label(std::string_view stored_word) {
  std::size_t end = stored_word.find_last_not_of(' ');
  std::string label(stored_word.substr(0, end == std::string_view::npos ? 0 : end + 1));
  if (label.empty()) return label;
  auto first = static_cast<unsigned char>(label[0]);
  if (first < kFirstCapitalised || first > kLastCapitalised) return label;
  label[0] = upper_ascii(label[0]);
  for (std::size_t i = 1; i < label.size(); ++i) label[i] = lower_ascii(label[i]);
  return label;
}

}  // namespace lexomat
