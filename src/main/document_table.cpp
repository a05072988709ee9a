#include "main/document_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "main/document_numbers.h"
#include "main/listed_documents.h"
#include "runtime/console/console.h"
#include "runtime/files/file_reader.h"
#include "runtime/files/files.h"
#include "runtime/tables/structure_table.h"
#include "runtime/tables/table.h"
#include "text/line_breaks.h"

namespace lexomat {
namespace {

// The fields of the document table, written into the structure table "wftemp1" in place of the
// word table's: the text as a memo, and a count that nothing writes.
constexpr StructureRow kDocumentFields[] = {{"ti", 'm', 10, 0}, {"nd", 'n', 5, 0}};

// A document's text read piece by piece straight into the memo file's room and put through the
// line-break rule where it lies, so that a document of any size takes the same memory. A missing
// or unreadable file is an empty text; a NUL byte ends the text, and nothing after it is read.
// False when the file fails part way.
bool load_document(std::optional<FileReader> file, Table::MemoPieces& text) {
  LineBreakFilter filter;
  for (;;) {
    check_interrupt();
    if (!file || filter.ended()) break;
    // The piece is read a little way into the room and filtered to its start: the rule never
    // makes a text longer, so the output stays behind the bytes still to be read.
    constexpr std::size_t kLead = LineBreakFilter::kLead;
    char* const room = text.room(kLead + file->next_read_size());
    const std::optional<std::size_t> got = file->read(room + kLead);
    if (!got) return false;
    if (*got == 0) break;
    text.add(static_cast<std::size_t>(filter.feed_in_place(room, room + kLead, *got) - room));
  }
  if (filter.holding()) {
    char* const room = text.room(1);
    text.add(static_cast<std::size_t>(filter.finish_in_place(room) - room));
  }
  return true;
}

}  // namespace

void build_document_table(double v2) {
  rewrite_structure("wftemp1", kDocumentFields);
  const std::uint32_t last = last_document_number(v2);
  // One reading of the directory finds the old document table and lists the documents.
  ListedDocuments listed(last);
  erase_files({"title.db*"},
              [&listed](std::string_view name, unsigned char type) { listed.see(name, type); });
  // The table stays open across the documents; an aborted run closes it while unwinding, so
  // every record written so far stays readable.
  Table title = create_from_structure("title", "wftemp1.dbf");
  const int ti = title.require_field("ti");
  for (std::uint64_t counter = 1; counter <= last; ++counter) {
    check_interrupt();
    title.append_blank();
    // A missing or unreadable file is an empty document: its record is still appended, so that
    // record numbers stay document numbers.
    const auto number = static_cast<std::uint32_t>(counter);
    title.put_memo_in_pieces(ti, [&](Table::MemoPieces& text) {
      return load_document(listed.open(number, document_file_name(number)), text);
    });
  }
  title.close();
}

}  // namespace lexomat
