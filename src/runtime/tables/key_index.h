// The single-key index of a table (.ntx): the order in which the table's records are visited
// while the index controls it. Keys are compared byte by byte as unsigned numbers over their
// whole length (trailing blanks included, no national collation); equal keys follow each other
// in ascending record number. Every record has its key, records marked deleted included.
//
// Index file (no other program reads it):
//   magic "LXNTX001"(8) key_length(u32) key_field(u32, position from 0) count(u32)
//   then per key, in index order: record_number(u32) key(key_length bytes)
// All numbers little-endian.
//
// The index is built by an external merge sort (sorted runs of a fixed size in an unnamed
// temporary file, merged a bounded number at a time) and read back through a window of the index
// file, so that memory stays the same whatever the number of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/files/positional_file.h"

namespace lexomat {

class KeyIndex {
 public:
  static constexpr std::string_view kMagic = "LXNTX001";
  static constexpr std::size_t kKeyLengthAt = 8;
  static constexpr std::size_t kKeyFieldAt = 12;
  static constexpr std::size_t kCountAt = 16;
  static constexpr std::size_t kFileHeaderSize = 20;
  static constexpr std::size_t kRecordNumberSize = 4;
  // The keys sorted in memory at a time; more are sorted in runs of this size and merged.
  static constexpr std::size_t kRunBytes = 8 << 20;

  // Writes the index file `file_name` (replacing one of that name) over `count` records;
  // `key_of(record)` gives a record's key of key_length bytes and is asked for records 1 to
  // `count` in this order. The view it returns need only last until the next call.
  static KeyIndex build(const std::string& file_name, int key_field, std::size_t key_length,
                        std::uint32_t count,
                        const std::function<std::string_view(std::uint32_t record)>& key_of,
                        std::size_t run_bytes = kRunBytes);

  int key_field() const { return key_field_; }
  std::uint32_t size() const { return count_; }
  // The record at an index position (from 0).
  std::uint32_t record_at(std::uint32_t position);
  // The index position of a record, whose key is `key`.
  std::uint32_t position_of(std::uint32_t record, std::string_view key);

 private:
  KeyIndex(PositionalFile file, int key_field, std::size_t key_length, std::uint32_t count);
  // The header and the sorted entries of the index file.
  static void write_entries(PositionalFile& index_file, std::size_t key_length, int key_field,
                            std::uint32_t count,
                            const std::function<std::string_view(std::uint32_t record)>& key_of,
                            std::size_t run_bytes);
  std::uint64_t entry_offset(std::uint32_t position) const;

  PositionalFile file_;
  int key_field_;
  std::size_t key_length_;
  std::size_t entry_size_;
  std::uint32_t count_;
  // Entries window_first_ .. window_first_ + window_count_ - 1 of the file.
  std::string window_;
  std::uint32_t window_first_ = 0;
  std::uint32_t window_count_ = 0;
};

}  // namespace lexomat
