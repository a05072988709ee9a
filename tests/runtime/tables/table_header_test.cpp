#include "runtime/tables/table_header.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/tables/header_damages.h"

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
  EXPECT_EQ(std::optional<std::size_t>(200), declared_header_length(bytes.substr(0, 32)));
  // A character field wider than 255 keeps its high byte in the decimals byte.
  EXPECT_EQ(300 & 0xFF, static_cast<unsigned char>(bytes[32 + 16]));
  EXPECT_EQ(300 >> 8, bytes[32 + 17]);
  EXPECT_EQ(std::optional<TableHeader>(header), decode_table_header(bytes));
}

TEST(TableHeader, StampChangesOnlyTheDateAndCount) {
  std::string bytes = encode_table_header(sample_header());
  bytes[20] = 'x';  // a reserved byte another program may have set
  std::string stamped = bytes;
  stamp_table_header(stamped.data(), {126, 12, 31}, 5);
  EXPECT_EQ(std::string("\x7e\x0c\x1f\x05\x00\x00\x00", 7), stamped.substr(1, 7));
  EXPECT_EQ(bytes.substr(8), stamped.substr(8));
}

TEST(TableHeader, RefusesDamagedHeaders) {
  const std::string good =
      encode_table_header({0x03, {}, 0, 0, {{"W", 'C', 4, 0}, {"N", 'N', 5, 0}}});
  ASSERT_EQ(97u, good.size());
  ASSERT_TRUE(decode_table_header(good));
  for (const testing::HeaderDamage& damage : testing::header_damages()) {
    SCOPED_TRACE(damage.what);
    EXPECT_FALSE(decode_table_header(damage.applied_to(good)));
  }
  EXPECT_FALSE(declared_header_length(good.substr(0, 31)));
  EXPECT_FALSE(decode_table_header(good.substr(0, 96)));
}

}  // namespace
}  // namespace lexomat
