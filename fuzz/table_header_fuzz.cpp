// Fuzz target for the table header codec: arbitrary bytes either are refused or decode to a
// header that encodes to bytes decoding to the very same header. No file is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/tables/table_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  (void)lexomat::declared_header_length(input);
  std::optional<lexomat::TableHeader> header = lexomat::decode_table_header(input);
  if (!header) return 0;
  std::string bytes = lexomat::encode_table_header(*header);
  if (bytes.size() != input.size()) std::abort();
  std::optional<lexomat::TableHeader> again = lexomat::decode_table_header(bytes);
  if (!again || !(*again == *header)) std::abort();
  return 0;
}
