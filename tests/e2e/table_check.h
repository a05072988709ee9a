// Whether the tables a run leaves behind are whole, however the run ended: every table's header
// counts exactly the whole records on disk; every memo file ends in the end byte of a text, and
// its next-free-block header lies at or past that end, so that no stored text can be overwritten
// by the next one; every memo field names a text inside its memo file that ends in an end byte;
// every index file holds as many entries as its header counts, in index order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace lexomat::testing {

namespace table_check {

constexpr std::size_t kTableHeaderSize = 32;
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr std::size_t kMemoBlockSize = 512;
constexpr std::size_t kMemoHeaderSize = 4;
constexpr char kMemoTextEnd = 0x1A;
constexpr std::size_t kFieldDescriptorSize = 32;
constexpr std::size_t kIndexHeaderSize = 20;
constexpr std::size_t kIndexKeyLengthAt = 8;
constexpr std::size_t kIndexCountAt = 16;
constexpr std::size_t kIndexRecordNumberSize = 4;

inline std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

}  // namespace table_check

// "" when the table file's header counts exactly the whole records the file holds; else what is
// wrong with it.
inline std::string table_file_problem(const std::string& bytes) {
  using namespace table_check;
  if (bytes.size() < kTableHeaderSize) return "shorter than a header";
  const std::size_t count = little_endian(bytes, kRecordCountAt, 4);
  const std::size_t header_length = little_endian(bytes, kHeaderLengthAt, 2);
  const std::size_t record_length = little_endian(bytes, kRecordLengthAt, 2);
  if (record_length == 0 || header_length > bytes.size()) return "header length past the end";
  const std::size_t records_on_disk = (bytes.size() - header_length) / record_length;
  if (count != records_on_disk) {
    return "header counts " + std::to_string(count) + " records, the file holds " +
           std::to_string(records_on_disk);
  }
  if ((bytes.size() - header_length) % record_length != 0) return "a partial last record";
  return "";
}

// "" when the memo file's next free block lies at or past the end of the file (so past its last
// text); else what is wrong with it.
inline std::string memo_file_problem(const std::string& bytes) {
  using namespace table_check;
  if (bytes.size() < kMemoHeaderSize) return "shorter than its header";
  const std::uint64_t next_free = little_endian(bytes, 0, kMemoHeaderSize);
  const std::uint64_t blocks_used = (bytes.size() + kMemoBlockSize - 1) / kMemoBlockSize;
  if (next_free < blocks_used) {
    return "next free block " + std::to_string(next_free) + " inside the " +
           std::to_string(blocks_used) + " blocks in use";
  }
  if (bytes.size() > kMemoHeaderSize && bytes.back() != kMemoTextEnd) {
    return "the file does not end in a text's end byte";
  }
  return "";
}

// "" when every memo field of the table names a text that lies inside the memo file and ends in
// an end byte (or is blank); else the first record that does not.
inline std::string memo_pointer_problem(const std::string& table, const std::string& memo) {
  using namespace table_check;
  if (!table_file_problem(table).empty()) return "";  // reported as such
  const std::size_t count = little_endian(table, kRecordCountAt, 4);
  const std::size_t header_length = little_endian(table, kHeaderLengthAt, 2);
  const std::size_t record_length = little_endian(table, kRecordLengthAt, 2);
  std::vector<std::pair<std::size_t, std::size_t>> memo_fields;  // offset in record, width
  std::size_t offset = 1;
  for (std::size_t at = kTableHeaderSize;
       at + kFieldDescriptorSize <= header_length && table[at] != '\x0D';
       at += kFieldDescriptorSize) {
    const std::size_t width = static_cast<unsigned char>(table[at + 16]);
    if (table[at + 11] == 'M') memo_fields.emplace_back(offset, width);
    offset +=
        table[at + 11] == 'C' ? width + 256 * static_cast<unsigned char>(table[at + 17]) : width;
  }
  for (std::size_t record = 0; record < count; ++record) {
    for (const auto& [field_at, width] : memo_fields) {
      const std::string image =
          table.substr(header_length + record * record_length + field_at, width);
      const std::size_t digits = image.find_first_not_of(' ');
      if (digits == std::string::npos) continue;
      const std::string where =
          "record " + std::to_string(record + 1) + " names block " + image.substr(digits);
      const std::uint64_t start = std::stoull(image.substr(digits)) * kMemoBlockSize;
      if (start < kMemoBlockSize || start >= memo.size()) return where + ", outside the memo file";
      if (std::memchr(memo.data() + start, kMemoTextEnd, memo.size() - start) == nullptr)
        return where + ", whose text has no end byte";
    }
  }
  return "";
}

// "" when the index file holds exactly the entries its header counts, in index order (by key,
// then by record number); else what is wrong with it.
inline std::string index_file_problem(const std::string& bytes) {
  using namespace table_check;
  if (bytes.size() < kIndexHeaderSize) return "shorter than its header";
  const std::size_t key_length = little_endian(bytes, kIndexKeyLengthAt, 4);
  const std::size_t count = little_endian(bytes, kIndexCountAt, 4);
  const std::size_t entry_size = kIndexRecordNumberSize + key_length;
  if (bytes.size() != kIndexHeaderSize + count * entry_size) {
    return "header counts " + std::to_string(count) + " entries in a file of " +
           std::to_string(bytes.size()) + " bytes";
  }
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t at = kIndexHeaderSize + i * entry_size;
    const int by_key = std::memcmp(bytes.data() + at - key_length,
                                   bytes.data() + at + kIndexRecordNumberSize, key_length);
    if (by_key > 0 ||
        (by_key == 0 && little_endian(bytes, at - entry_size, 4) >= little_endian(bytes, at, 4))) {
      return "entry " + std::to_string(i + 1) + " out of order";
    }
  }
  return "";
}

// One line per table (.dbf) or memo file (.dbt) of the directory that is not whole; empty when
// all are.
inline std::vector<std::string> damaged_tables(const std::filesystem::path& directory) {
  std::vector<std::string> problems;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    std::string problem;
    if (extension == ".dbf") problem = table_file_problem(read_bytes(entry.path()));
    if (extension == ".dbt") problem = memo_file_problem(read_bytes(entry.path()));
    if (extension == ".ntx") problem = index_file_problem(read_bytes(entry.path()));
    std::filesystem::path memo_path = entry.path();
    memo_path.replace_extension(".dbt");
    if (extension == ".dbf" && problem.empty() && std::filesystem::exists(memo_path)) {
      problem = memo_pointer_problem(read_bytes(entry.path()), read_bytes(memo_path));
    }
    if (!problem.empty()) problems.push_back(entry.path().filename().string() + ": " + problem);
  }
  return problems;
}

}  // namespace lexomat::testing
