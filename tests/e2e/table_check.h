// Whether the tables a run leaves behind are whole, however the run ended: every table's header
// counts exactly the whole records on disk, and every memo file's next-free-block header lies at
// or past the end of its last text, so that no stored text can be overwritten by the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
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
    if (!problem.empty()) problems.push_back(entry.path().filename().string() + ": " + problem);
  }
  return problems;
}

}  // namespace lexomat::testing
