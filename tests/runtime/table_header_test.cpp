/*
 * Checks that a table header encodes to bytes and decodes back unchanged, and that stamping
 * rewrites only the date and record count. It also checks that decoding refuses headers whose
 * bytes contradict one another. The bytes are 32 of header, one 32-byte descriptor per field and
 * an end byte, padded out to the declared length.
 */
#include "runtime/table_header.h"

#include <gtest/gtest.h>

#include <string>

namespace lexomat {
namespace {

TableHeader sample_header() {
  return {0x83,
          {125, 2, 28},
          70000,
          200,  // longer than its three fields need: bytes after the 0x0D
          {{"WORD", 'C', 300, 0}, {"FREQ", 'N', 12, 4}, {"TEXT", 'M', 10, 0}}};
}

TEST(TableHeader, RoundTripsThroughItsBytes) {
  const TableHeader header = sample_header();
  const std::string bytes = encode_table_header(header);
  ASSERT_EQ(200u, bytes.size());
  // The declared length can be read from the first 32 bytes alone.
  EXPECT_EQ(std::optional<std::size_t>(200), declared_header_length(bytes.substr(0, 32)));
  // A character field wider than 255 keeps its high byte in the decimals byte.
  EXPECT_EQ(300 & 0xFF, static_cast<unsigned char>(bytes[32 + 16]));
  // The first descriptor starts at byte 32, with its width byte at offset 16 and its decimals byte
  // at 17. For a width of 300 these hold 44 and 1.
  EXPECT_EQ(300 >> 8, bytes[32 + 17]);
  EXPECT_EQ(std::optional<TableHeader>(header), decode_table_header(bytes));
}

TEST(TableHeader, StampChangesOnlyTheDateAndCount) {
  std::string bytes = encode_table_header(sample_header());
  bytes[20] = 'x';  // a reserved byte another program may have set
  std::string stamped = bytes;
  stamp_table_header(stamped.data(), {126, 12, 31}, 5);
  EXPECT_EQ(std::string("\x7e\x0c\x1f\x05\x00\x00\x00", 7), stamped.substr(1, 7));
  // Bytes 1 to 7 take the stamped date and count. Everything from byte 8 on, the reserved byte
  // included, stays as it was.
  EXPECT_EQ(bytes.substr(8), stamped.substr(8));
}

TEST(TableHeader, RefusesDamagedHeaders) {
  const std::string good =
      encode_table_header({0x03, {}, 0, 0, {{"W", 'C', 4, 0}, {"N", 'N', 5, 0}}});
  // The 97 bytes are 32 of header, two 32-byte descriptors, and the end byte at 96.
  ASSERT_EQ(97u, good.size());
  ASSERT_TRUE(decode_table_header(good));
  const struct {
    const char* what;
    std::size_t at;
    std::string bytes;
  } kDamages[] = {
      {"version", 0, "\x30"},
      {"header length beyond the bytes", 8, std::string("\x62\x00", 2)},
      {"header length too short", 8, std::string("\x20\x00", 2)},
      {"record length the fields do not make", 10, std::string("\x0b\x00", 2)},
      {"no record length", 10, std::string("\x00\x00", 2)},
      {"width 0", 32 + 16, std::string(1, '\0')},
      {"character width 0", 32 + 16, std::string(2, '\0')},
      {"no end of descriptors", 96, " "},
      {"type", 32 + 11, "\x01"},
  };
  for (const auto& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::string bytes = good;
    // Each case overwrites the good bytes at one offset with damage of its own length, so each
    // tests a single fault.
    bytes.replace(damage.at, damage.bytes.size(), damage.bytes);
    EXPECT_FALSE(decode_table_header(bytes));
  }
  // Fewer than 32 bytes declare no length, and bytes cut short before the end byte are refused.
  EXPECT_FALSE(declared_header_length(good.substr(0, 31)));
  EXPECT_FALSE(decode_table_header(good.substr(0, 96)));
}

}  // namespace
}  // namespace lexomat
