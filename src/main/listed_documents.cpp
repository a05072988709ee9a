/*
 * Maps file names of the form text<n>.txt to document numbers and keeps one flag per number, set
 * when the directory listing reported a regular file. With that flag set, open uses
 * FileReader::open_listed_regular, and the ordinary open is the fallback.
 */
#include "main/listed_documents.h"

#include <dirent.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "main/document_numbers.h"

namespace lexomat {

std::optional<std::uint32_t> document_number_of(std::string_view file_name) {
  constexpr std::string_view kPrefix = "text";
  constexpr std::string_view kSuffix = ".txt";
  // Requiring at least one character between the prefix and the suffix makes digits non-empty, so
  // front() below is valid; "text.txt" gives nothing.
  if (file_name.size() <= kPrefix.size() + kSuffix.size() || !file_name.starts_with(kPrefix) ||
      !file_name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view digits =
      file_name.substr(kPrefix.size(), file_name.size() - kPrefix.size() - kSuffix.size());
  // A leading zero is refused, so "text01.txt" gives nothing and each number has exactly one
  // spelling.
  if (digits.front() < '1' || digits.front() > '9') return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Overflow past uint32 and trailing non-digits, as in "text12a.txt", both give nothing.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

ListedDocuments::ListedDocuments(std::uint32_t last) {
  if (last == 0) return;
  // Indexed directly by document number, with slot 0 unused: for last 5 there are 6 slots.
  regular_.assign(static_cast<std::size_t>(std::min(last, kMostListed)) + 1, false);
}

void ListedDocuments::see(std::string_view name, unsigned char type) {
  if (type != DT_REG) return;  // also a file system that does not tell the type
  const std::optional<std::uint32_t> number = document_number_of(name);
  // Numbers beyond the listed range are ignored; those documents open the ordinary way.
  if (number && *number < regular_.size()) regular_[*number] = true;
}

std::optional<FileReader> ListedDocuments::open(std::uint32_t number,
                                                const std::string& file_name) const {
  if (listed_regular(number)) {
    if (std::optional<FileReader> file = FileReader::open_listed_regular(file_name)) return file;
  }
  return FileReader::open(file_name);
}

}  // namespace lexomat
