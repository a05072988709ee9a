// A file without a name, for data too large to keep in memory while a run works (the runs of an
// external sort). It is made in the working directory where the system allows, else where the C
// library puts temporary files, and it is gone once closed. A failure is reported through the
// error box, which offers Retry or Abort.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat {

class TemporaryFile {
 public:
  TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
  std::size_t read_at(char* dst, std::size_t length, std::uint64_t offset);
  void write_at(const char* src, std::size_t length, std::uint64_t offset);

 private:
  void fail(const char* what, int error) const;
  int fd_ = -1;
};

}  // namespace lexomat
