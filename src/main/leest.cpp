#include "main/leest.h"

#include <cstdint>
#include <string>

#include "main/document_numbers.h"
#include "runtime/console/console.h"
#include "runtime/tables/table.h"
#include "text/text_normaliser.h"

namespace lexomat {

void leest(double v2) {
  Table title = Table::open("title");
  const int ti = title.require_field("ti");
  const std::uint32_t last = last_document_number(v2);
  for (std::uint64_t vcount = 1; vcount <= last; ++vcount) {
    check_interrupt();
    title.go_to(static_cast<std::uint32_t>(vcount));
    // An unreadable memo has been reported by the table layer and reads as the empty text.
    std::string vti = title.memo(ti);
    title.put_memo(ti, normalise_text(vti));
  }
  title.close();
}

}  // namespace lexomat
