// Fuzz target for opening and reading tables made of arbitrary bytes: every open either reads
// cleanly or reports through the error box, never crashes or reads out of bounds.
//
// Input: the bytes of fuzz.dbf, then optionally a 0xFF 0x00 0xFF separator and the bytes of
// fuzz.dbt.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"
#include "runtime/tables/table.h"

namespace {

class AbortEveryError : public lexomat::ErrorHandler {
 public:
  lexomat::Recovery handle(const lexomat::RuntimeError&) override {
    // Ignoring a read error is a valid way on; aborting is the other. Alternate between them.
    if (++seen_ % 2 == 0) throw lexomat::RunAborted{};
    return lexomat::Recovery::ignore;
  }

 private:
  unsigned seen_ = 0;
};

void write_file(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void read_everything(lexomat::Table& table) {
  int fields = table.field_count();
  for (table.go_top(); !table.eof(); table.skip()) {
    for (int position = 0; position < fields; ++position) {
      switch (table.field(position).type) {
        case 'N':
          (void)table.number(position);
          break;
        case 'M':
          (void)table.memo(position);
          break;
        default:
          (void)table.text(position);
      }
    }
    (void)table.is_deleted();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char directory[] = "/tmp/lexomat-table-fuzz-XXXXXX";
  if (::mkdtemp(directory) == nullptr || ::chdir(directory) != 0) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t separator = input.find(std::string_view("\xFF\x00\xFF", 3));
  write_file("fuzz.dbf", input.substr(0, separator));
  if (separator == std::string_view::npos) {
    ::unlink("fuzz.dbt");
  } else {
    write_file("fuzz.dbt", input.substr(separator + 3));
  }
  AbortEveryError handler;
  lexomat::ErrorHandler* previous = lexomat::install_error_handler(&handler);
  try {
    lexomat::Table table = lexomat::Table::open("fuzz");
    read_everything(table);
    table.close();
  } catch (const lexomat::RunAborted&) {
  }
  lexomat::install_error_handler(previous);
  return 0;
}
