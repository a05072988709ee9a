// The header of a dBase III table file (see dbf_format.h for its bytes) as a structure, and back:
// pure functions over bytes, so that a damaged header is refused before any record is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tables/table.h"

namespace lexomat {

// The date a header carries, as stored: the year counts from 1900.
struct HeaderDate {
  std::uint8_t years_since_1900 = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  bool operator==(const HeaderDate&) const = default;
};

struct TableHeader {
  std::uint8_t version = 0;  // dbf::kVersionPlain or dbf::kVersionWithMemo
  HeaderDate date;
  std::uint32_t record_count = 0;  // as the header says: the file may hold fewer
  // At least dbf::header_length(fields.size()); a longer header has bytes after its 0x0D.
  std::size_t header_length = 0;
  std::vector<FieldSpec> fields;
  bool operator==(const TableHeader&) const = default;
};

// The record length the fields give: the deleted mark and every field's width.
std::size_t record_length_of(const std::vector<FieldSpec>& fields);

// What the first dbf::kHeaderSize bytes say of the whole header: its length, or nothing when
// they cannot begin a table (an unknown version, a header too short to end, no record length).
std::optional<std::size_t> declared_header_length(std::string_view prefix);

// The header in these bytes (header_length of them, as declared_header_length gives), or nothing
// when it is damaged: a descriptor without a type letter or width, no 0x0D ending the
// descriptors, or a record length the fields do not add up to.
std::optional<TableHeader> decode_table_header(std::string_view bytes);

// The header_length bytes of the header, as a new table has them: the change counter 1 and every
// reserved byte 0. REQUIRES: fields as decode_table_header gives them (names of at most 11 bytes,
// widths that fit the descriptor, a record length of at most dbf::kMaxRecordLength).
std::string encode_table_header(const TableHeader& header);

// Puts the date and record count into the first dbf::kHeaderSize bytes of a header, leaving its
// other bytes as they are.
void stamp_table_header(char* prefix, const HeaderDate& date, std::uint32_t record_count);

}  // namespace lexomat
