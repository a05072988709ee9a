// The dBase III table file, byte for byte, and the little-endian coding of its numbers.
// DO NOT CHANGE these values: statistics packages read the files the run writes.
//
// Table file:  header (32) | descriptors (32 per field) | 0x0D | records | (nothing: no 0x1A)
// Header:      version(1) year-1900(1) month(1) day(1) records(4) header_length(2)
//              record_length(2) zero(19) change_counter(1)
// Descriptor:  name(11, NUL-padded) type(1) zero(4) width(1) decimals(1) zero(14)
// Record:      deleted mark(1: ' ' in use, '*' deleted) then every field, exactly its width
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat::dbf {

constexpr std::uint8_t kVersionPlain = 0x03;
constexpr std::uint8_t kVersionWithMemo = 0x83;

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kYearAt = 1;  // the year minus 1900
constexpr std::size_t kMonthAt = 2;
constexpr std::size_t kDayAt = 3;
constexpr std::size_t kRecordCountAt = 4;    // u32
constexpr std::size_t kHeaderLengthAt = 8;   // u16
constexpr std::size_t kRecordLengthAt = 10;  // u16
constexpr std::size_t kChangeCounterAt = 31;
constexpr std::uint8_t kChangeCounterAtCreation = 1;

constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;  // NUL-padded
constexpr std::size_t kMaxNameLength = 10;
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kWidthAt = 16;
// For a character field the decimals byte holds the high byte of the width.
constexpr std::size_t kDecimalsAt = 17;

constexpr char kDescriptorEnd = 0x0D;
constexpr char kMarkInUse = ' ';
constexpr char kMarkDeleted = '*';

// A memo field holds the number of its text's first block, right-aligned in ten characters.
constexpr int kMemoWidth = 10;
constexpr std::size_t kMaxRecordLength = 65535;
// The header length is a u16, which bounds the number of fields.
constexpr std::size_t kMaxHeaderLength = 65535;

constexpr std::size_t header_length(std::size_t fields) {
  return kHeaderSize + kDescriptorSize * fields + 1;
}
static_assert(header_length(2) == 97, "a table of two fields has a 97-byte header");
static_assert(header_length(3) == 129, "a table of three fields has a 129-byte header");
static_assert(header_length(0) == 33, "a table without fields has a 33-byte header");

inline void put_u16(char* dst, std::uint16_t value) {
  dst[0] = static_cast<char>(value & 0xFF);
  dst[1] = static_cast<char>(value >> 8);
}

inline void put_u32(char* dst, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint16_t get_u16(const char* src) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(src[0]) |
                                    static_cast<std::uint8_t>(src[1]) << 8);
}

inline std::uint32_t get_u32(const char* src) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(src[i]);
  return value;
}

}  // namespace lexomat::dbf
