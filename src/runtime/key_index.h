// The single-key index of a table (.ntx): the order in which the table's records are visited
// while the index controls it. Keys are compared byte by byte as unsigned numbers over their
// whole length (trailing blanks included, no national collation); equal keys follow each other
// in ascending record number. Every record has its key, records marked deleted included.
//
// Index file (no other program reads it):
//   magic "LXNTX001"(8) key_length(u32) key_field(u32, position from 0) count(u32)
//   then per key, in index order: record_number(u32) key(key_length bytes)
// All numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexomat {

class KeyIndex {
 public:
  static constexpr std::string_view kMagic = "LXNTX001";
  static constexpr std::size_t kKeyLengthAt = 8;
  static constexpr std::size_t kKeyFieldAt = 12;
  static constexpr std::size_t kCountAt = 16;
  static constexpr std::size_t kFileHeaderSize = 20;

  // `keys` holds key_length bytes per record, record 1 first.
  KeyIndex(int key_field, std::size_t key_length, std::string keys);

  int key_field() const { return key_field_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(order_.size()); }
  // The record at an index position (from 0).
  std::uint32_t record_at(std::uint32_t position) const { return order_[position]; }
  // The index position of a record (from 1).
  std::uint32_t position_of(std::uint32_t record) const { return positions_[record - 1]; }
  // The bytes of the index file.
  std::string file_image() const;

 private:
  int key_field_;
  std::size_t key_length_;
  std::string keys_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> positions_;
};

}  // namespace lexomat
