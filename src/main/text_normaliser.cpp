#include "main/text_normaliser.h"

#include <array>
#include <cstdint>

namespace lexomat {
namespace {

constexpr char kBlank = ' ';

using ByteMap = std::array<char, 256>;

constexpr ByteMap identity_map() {
  ByteMap map{};
  for (int code = 0; code < 256; ++code) map[code] = static_cast<char>(code);
  return map;
}

// Upper-casing and the punctuation that turns into blanks before word-final S's are looked at.
constexpr ByteMap make_early_map() {
  ByteMap map = identity_map();
  for (int code = 'a'; code <= 'z'; ++code) map[code] = static_cast<char>(code - 'a' + 'A');
  for (char c : std::string_view("-,;:.'\")(")) map[static_cast<unsigned char>(c)] = kBlank;
  return map;
}

// The characters that turn into blanks only after the S's are done, so an S before them stays.
constexpr ByteMap make_late_map() {
  ByteMap map = identity_map();
  for (char c : std::string_view("!?/\\\t")) map[static_cast<unsigned char>(c)] = kBlank;
  return map;
}

constexpr ByteMap kEarlyMap = make_early_map();
constexpr ByteMap kLateMap = make_late_map();

std::uint8_t code_of(char c) { return static_cast<std::uint8_t>(c); }

std::string_view trim_blanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(kBlank);
  if (end == std::string_view::npos) return {};
  std::size_t begin = text.find_first_not_of(kBlank);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::string normalise_text(std::string_view text) {
  // Upper-casing never makes or removes a blank, so trimming the raw text is the same as
  // trimming the upper-cased one.
  std::string_view body = trim_blanks(text);
  std::string result(body.size() + 2, kBlank);
  // Right to left: whether an S goes depends on the byte after it as it stands once the S's
  // further right are settled, and an S that goes makes the S before it go too.
  bool next_is_blank = true;  // the closing framing blank
  for (std::size_t i = body.size(); i-- > 0;) {
    char c = kEarlyMap[code_of(body[i])];
    if (c == 'S' && next_is_blank) c = kBlank;
    next_is_blank = c == kBlank;
    result[i + 1] = kLateMap[code_of(c)];
  }
  return result;
}

}  // namespace lexomat
