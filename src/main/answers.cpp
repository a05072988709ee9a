// The rules that turn the two typed answers into the word-list file name and the document count.
#include "main/answers.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace lexomat {

std::string word_list_file_name(std::string_view answer) {
  const std::size_t point = answer.find('.');
  if (point == std::string_view::npos) return std::string(answer) + ".txt";
  return std::string(answer.substr(0, point + 1)) + "txt";
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The longest prefix of `text` that is a number in the accepted form; empty when there is none.
// Scanned by hand so that nothing beyond that form (hexadecimal, "inf", "nan") is ever read.
std::string_view leading_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integer_end = skip_digits(text, at);
  std::size_t end = integer_end;
  bool has_digits = integer_end > at;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction_end = skip_digits(text, end + 1);
    has_digits = has_digits || fraction_end > end + 1;
    end = fraction_end;
  }
  if (!has_digits) return {};
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponent_end = skip_digits(text, exponent);
    // An "e" without digits after it is not part of the number.
    if (exponent_end > exponent) end = exponent_end;
  }
  return text.substr(0, end);
}

}  // namespace

double document_count(std::string_view answer) {
  std::string_view text = trim_blanks(answer);
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  const std::string_view number = leading_number(text.substr(start));
  if (number.empty()) return 0;
  // Read in the classic locale, whatever the console set up: the decimal point is always ".".
  // A number beyond the range of double reads as the largest double of its sign.
  std::istringstream in{std::string(number)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // The loops over documents must end, so the count never exceeds what a table can hold.
  return std::min(value, kMaxDocumentCount) + 0.0;  // + 0.0 turns -0 into 0
}

}  // namespace lexomat
