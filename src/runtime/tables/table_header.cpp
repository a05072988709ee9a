/*
 * Converts a dBase III table header between its bytes and a TableHeader, refusing any header whose
 * bytes do not agree with each other. declared_header_length reads only the fixed prefix, so a
 * reader learns how many header bytes to fetch before decoding. decode_table_header then needs
 * exactly that many bytes, walks the descriptors up to the 0x0D mark and checks that their widths
 * add up to the stored record length. encode_table_header builds a new header, and
 * stamp_table_header rewrites only the date and record count of an existing one.
 */
#include "runtime/tables/table_header.h"

#include <algorithm>
#include <cstring>

#include "runtime/tables/dbf_format.h"

namespace lexomat {
namespace {

std::uint8_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// The field a descriptor holds; nothing for one no table has.
std::optional<FieldSpec> decode_descriptor(const char* descriptor) {
  FieldSpec field;
  field.name.assign(descriptor, strnlen(descriptor, dbf::kNameSize));
  field.type = descriptor[dbf::kTypeAt];
  field.width = static_cast<std::uint8_t>(descriptor[dbf::kWidthAt]);
  field.decimals = static_cast<std::uint8_t>(descriptor[dbf::kDecimalsAt]);
  if (field.type == 'C') {
    // A character field wider than 255 keeps its high byte in the decimals byte: width byte 44
    // with decimals byte 1 reads as 44 + 256 = 300, with decimals 0.
    field.width += field.decimals << 8;
    field.decimals = 0;
  }
  // A zero width or a type byte outside 'A'..'Z' (a zero-filled descriptor, for one) makes the
  // caller refuse the whole header.
  if (field.width == 0 || field.type < 'A' || field.type > 'Z') return std::nullopt;
  return field;
}

void encode_descriptor(const FieldSpec& field, char* descriptor) {
  // The name is copied without a terminator; the bytes after it stay as the buffer had them, which
  // encode_table_header fills with zeros.
  std::memcpy(descriptor, field.name.data(), std::min(field.name.size(), dbf::kNameSize));
  descriptor[dbf::kTypeAt] = field.type;
  descriptor[dbf::kWidthAt] = static_cast<char>(field.width & 0xFF);
  // Mirrors decode_descriptor: a width of 300 in a 'C' field stores 44 here and 1 in the decimals
  // byte.
  descriptor[dbf::kDecimalsAt] =
      static_cast<char>(field.type == 'C' ? field.width >> 8 : field.decimals);
}

}  // namespace

std::size_t record_length_of(const std::vector<FieldSpec>& fields) {
  // Starts at 1 for the deleted-mark byte that comes before the fields.
  std::size_t length = 1;
  for (const FieldSpec& field : fields) length += static_cast<std::size_t>(field.width);
  return length;
}

std::optional<std::size_t> declared_header_length(std::string_view prefix) {
  if (prefix.size() < dbf::kHeaderSize) return std::nullopt;
  std::uint8_t version = byte_at(prefix, dbf::kVersionAt);
  if (version != dbf::kVersionPlain && version != dbf::kVersionWithMemo) return std::nullopt;
  std::size_t header_length = dbf::get_u16(prefix.data() + dbf::kHeaderLengthAt);
  std::size_t record_length = dbf::get_u16(prefix.data() + dbf::kRecordLengthAt);
  // header_length(0) is the length of a header with no descriptors, so anything shorter cannot
  // hold the prefix and the end mark.
  if (header_length < dbf::header_length(0) || record_length < 1) return std::nullopt;
  return header_length;
}

std::optional<TableHeader> decode_table_header(std::string_view bytes) {
  std::optional<std::size_t> declared = declared_header_length(bytes);
  // A slice longer or shorter than the declared length is refused, not trimmed.
  if (!declared || *declared != bytes.size()) return std::nullopt;
  TableHeader header;
  header.version = byte_at(bytes, dbf::kVersionAt);
  header.date = {byte_at(bytes, dbf::kYearAt), byte_at(bytes, dbf::kMonthAt),
                 byte_at(bytes, dbf::kDayAt)};
  header.record_count = dbf::get_u32(bytes.data() + dbf::kRecordCountAt);
  header.header_length = bytes.size();
  std::size_t at = dbf::kHeaderSize;
  // Stops at the 0x0D mark or the end of the bytes.
  while (at < bytes.size() && bytes[at] != dbf::kDescriptorEnd) {
    // A descriptor must leave room for the 0x0D after it.
    if (at + dbf::kDescriptorSize >= bytes.size()) return std::nullopt;
    std::optional<FieldSpec> field = decode_descriptor(bytes.data() + at);
    if (!field) return std::nullopt;
    header.fields.push_back(std::move(*field));
    at += dbf::kDescriptorSize;
  }
  if (at >= bytes.size()) return std::nullopt;  // no 0x0D after the descriptors
  if (record_length_of(header.fields) != dbf::get_u16(bytes.data() + dbf::kRecordLengthAt)) {
    return std::nullopt;
  }
  return header;
}

std::string encode_table_header(const TableHeader& header) {
  // A declared length longer than the descriptors need is kept, its extra bytes zero after the
  // 0x0D, so decoding the result gives back the same header_length.
  std::string bytes(std::max(header.header_length, dbf::header_length(header.fields.size())), '\0');
  bytes[dbf::kVersionAt] = static_cast<char>(header.version);
  stamp_table_header(bytes.data(), header.date, header.record_count);
  dbf::put_u16(bytes.data() + dbf::kHeaderLengthAt, static_cast<std::uint16_t>(bytes.size()));
  dbf::put_u16(bytes.data() + dbf::kRecordLengthAt,
               static_cast<std::uint16_t>(record_length_of(header.fields)));
  bytes[dbf::kChangeCounterAt] = static_cast<char>(dbf::kChangeCounterAtCreation);
  char* descriptor = bytes.data() + dbf::kHeaderSize;
  for (const FieldSpec& field : header.fields) {
    encode_descriptor(field, descriptor);
    descriptor += dbf::kDescriptorSize;
  }
  *descriptor = dbf::kDescriptorEnd;
  return bytes;
}

void stamp_table_header(char* prefix, const HeaderDate& date, std::uint32_t record_count) {
  prefix[dbf::kYearAt] = static_cast<char>(date.years_since_1900);
  prefix[dbf::kMonthAt] = static_cast<char>(date.month);
  prefix[dbf::kDayAt] = static_cast<char>(date.day);
  dbf::put_u32(prefix + dbf::kRecordCountAt, record_count);
}

}  // namespace lexomat
