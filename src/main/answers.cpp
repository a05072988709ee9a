// The rules that turn the two typed answers into the word-list file name and the document count.
#include "main/answers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "runtime/ascii.h"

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

// A number of the accepted form, split into its parts; the sign is kept apart because
// std::from_chars takes no "+".
struct NumberText {
  bool negative = false;
  std::string_view unsigned_text;  // the digits, fraction and exponent, as from_chars reads them
  std::string_view integer;        // the digits before the point, never empty
  std::string_view fraction;       // the digits after the point, empty when there is none
  std::string_view exponent;       // the exponent's sign and digits, empty when there is none
};

// The longest prefix of `text` that is a number in the accepted form: an optional sign, digits,
// an optional point followed by digits, an optional exponent. A point or an "e" that no digit
// follows ends the number before it. Empty `integer` when the text does not begin with a number.
NumberText leading_number(std::string_view text) {
  NumberText number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  const std::size_t start = at;
  std::size_t end = skip_digits(text, at);
  number.integer = text.substr(start, end - start);
  if (number.integer.empty()) return number;
  if (end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1])) {
    const std::size_t fraction_end = skip_digits(text, end + 1);
    number.fraction = text.substr(end + 1, fraction_end - end - 1);
    end = fraction_end;
  }
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t digits = end + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const std::size_t exponent_end = skip_digits(text, digits);
    if (exponent_end > digits) {
      number.exponent = text.substr(end + 1, exponent_end - end - 1);
      end = exponent_end;
    }
  }
  number.unsigned_text = text.substr(start, end - start);
  return number;
}

// For a number beyond the range of double: whether it is too large (rather than too close to
// zero). The power of ten of its first significant digit decides; the exponent is saturated so
// that any count of digits can be weighed.
bool is_too_large(const NumberText& number) {
  constexpr long kSaturation = 1'000'000;
  long power = 0;
  const std::size_t significant = number.integer.find_first_not_of('0');
  if (significant != std::string_view::npos) {
    power =
        static_cast<long>(std::min<std::size_t>(number.integer.size() - significant, kSaturation));
  } else {
    const std::size_t first = number.fraction.find_first_not_of('0');
    power = -static_cast<long>(std::min<std::size_t>(
        first == std::string_view::npos ? number.fraction.size() : first, kSaturation));
  }
  std::string_view digits = number.exponent;
  const bool negative_exponent = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  long exponent = 0;
  for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), kSaturation);
  return power + (negative_exponent ? -exponent : exponent) > 0;
}

}  // namespace

double document_count(std::string_view answer) {
  std::string_view text = ascii::trim_blanks(answer);
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  const NumberText number = leading_number(text.substr(start));
  if (number.integer.empty()) return 0;
  // from_chars reads without a locale, so the decimal point is always "."; it sees only the
  // validated text, so nothing beyond the accepted form (hexadecimal, "inf", "nan") is read.
  const std::string_view digits = number.unsigned_text;
  double value = 0;
  const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                      value, std::chars_format::general);
  if (read.ec == std::errc::result_out_of_range) {
    value = is_too_large(number) ? std::numeric_limits<double>::max() : 0.0;
  }
  if (number.negative) value = -value;
  // The loops over documents must end, so the count never exceeds what a table can hold.
  return std::min(value, kMaxDocumentCount) + 0.0;  // + 0.0 turns -0 into 0
}

}  // namespace lexomat
