// A file of the run's own (a table, memo or index file, or an unnamed scratch file) read and
// written at byte offsets. Every failure of the operating system is reported through the error
// box, which offers Retry or Abort (Abort only for a failed close, which no retry can mend): a
// file of the run is never left short without a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files/file_descriptor.h"

namespace lexomat {

class PositionalFile {
 public:
  // Creates the file afresh, empty: whatever had the name (a file, a symbolic or hard link) is
  // replaced, never followed. Reports a failed create.
  static PositionalFile create(const std::string& name);
  // Opens an existing file for reading and writing (for reading only when it may not be
  // written, or is a symbolic link, which is never written through: a write then fails and is
  // reported); reports a failed open.
  static PositionalFile open(const std::string& name);
  // Makes a file without a name, for data too large to keep in memory while a run works (the
  // runs of an external sort): in the working directory where the system allows, else where the
  // C library puts temporary files. It is gone once closed.
  static PositionalFile unnamed();

  PositionalFile() = default;
  // Moving hands the file on; the destructor closes it without reporting anything.
  PositionalFile(PositionalFile&& other) noexcept = default;
  PositionalFile& operator=(PositionalFile&& other) noexcept = default;

  bool is_open() const { return fd_.is_open(); }

  // Whether both are the same file on disk (two open instances of one table).
  bool same_file(const PositionalFile& other) const;
  std::uint64_t size();
  // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
  std::size_t read_at(char* dst, std::size_t length, std::uint64_t offset);
  void write_at(const char* src, std::size_t length, std::uint64_t offset);
  void truncate(std::uint64_t length);
  // Copies `length` bytes of `source` from `source_offset` to `offset` of this file, inside the
  // kernel where it can (no pass through our memory); the source must hold them all.
  void copy_from(PositionalFile& source, std::uint64_t source_offset, std::uint64_t length,
                 std::uint64_t offset);
  // Closes the file, reporting a failure.
  void close();

  // From now on a failure is not reported but throws QuietFailure: the path of a run that is
  // being aborted, where nothing may be asked any more.
  void set_quiet() { quiet_ = true; }
  struct QuietFailure {};

 private:
  explicit PositionalFile(std::string name) : name_(std::move(name)) {}
  // Reports the failed operation; returns when the user asks to retry it, else ends the run.
  void fail(const char* what, int error) const;

  FileDescriptor fd_;
  std::string name_;
  bool quiet_ = false;
};

// `name` with `extension` (".dbf") added when its last path component has none; a point that
// begins the component does not count.
std::string with_default_extension(std::string_view name, std::string_view extension);
// `name` with its extension, if any, replaced by `extension`.
std::string with_extension(std::string_view name, std::string_view extension);

}  // namespace lexomat
