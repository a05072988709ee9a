// Which of the documents text1.txt, text2.txt, ... the working directory holds as regular files,
// from one reading of the directory. Those are opened without being examined one by one: on a
// folder of many small documents that examination is a sizeable part of the loading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/file_reader.h"

namespace lexomat {

class ListedDocuments {
 public:
  // A listing of the documents 1 to `last` (the first kMostListed of them: beyond, a document is
  // opened the ordinary way), filled by see() from one reading of the directory.
  explicit ListedDocuments(std::uint32_t last);
  // Notes an entry of the working directory, its type as the directory tells it (a dirent d_type).
  void see(std::string_view name, unsigned char type);

  // Opens the document's file: without examining it when the listing showed it a regular file,
  // else (or when it is no longer one) the ordinary way.
  std::optional<FileReader> open(std::uint32_t number, const std::string& file_name) const;

  bool listed_regular(std::uint32_t number) const {
    return number < regular_.size() && regular_[number];
  }

 private:
  static constexpr std::uint32_t kMostListed = 1u << 23;  // one bit each: at most 1 MB
  std::vector<bool> regular_;                             // by document number
};

// The document number of a file name "text<number>.txt" as the run spells it (decimal digits, no
// leading zero), or nothing.
std::optional<std::uint32_t> document_number_of(std::string_view file_name);

}  // namespace lexomat
