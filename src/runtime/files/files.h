// Files of the working directory outside the tables: erasing by name and by pattern, and the
// buffered output files behind the console's copy channels.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/file_descriptor.h"

namespace lexomat {

// Whether `name` matches `pattern` as a whole: "*" any run of characters (also none), "?" exactly
// one, "[set]" one character of the set.
bool matches_pattern(std::string_view pattern, std::string_view name);

// Erases one file of the working directory, or, when the name holds "[", "*" or "?", every file
// whose whole name matches it. Never reports anything.
void erase_files(std::string_view name_or_pattern);
// Erases what each of the patterns would, reading the directory once for all of them.
void erase_files(std::initializer_list<std::string_view> names_or_patterns);
// An entry of the working directory: its name and its type as the directory tells it (a d_type
// of dirent, DT_UNKNOWN where the file system does not say).
using DirectoryEntrySeen = std::function<void(std::string_view name, unsigned char type)>;
// The same, reading the directory in any case and showing `seen` every entry of that one reading:
// for a stage that needs the listing too.
void erase_files(std::initializer_list<std::string_view> names_or_patterns,
                 const DirectoryEntrySeen& seen);

// A file created afresh (a link of that name is replaced, never followed) and written through a
// large buffer. Creating reports nothing; a failed write is reported through the error box (Retry
// or Abort), so a file is never silently short. After Abort the file is closed with what reached
// it: it is neither written nor reported again.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file empty, replacing whatever had the name; false when it cannot be created.
  bool create(const std::string& name);
  bool is_open() const;
  void write(std::string_view bytes);
  // Writes what is buffered and closes the file. Reports a failed write or close.
  void close();

 private:
  void flush();
  void abandon();
  FileDescriptor fd_;
  std::string name_;
  std::string buffer_;
};

}  // namespace lexomat
