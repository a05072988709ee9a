#include "main/document_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main/document_numbers.h"
#include "main/line_breaks.h"
#include "runtime/console.h"
#include "runtime/file_reader.h"
#include "runtime/files.h"
#include "runtime/structure_table.h"
#include "runtime/table.h"

namespace lexomat {
namespace {

struct StructureRow {
  const char* name;
  const char* type;  // lower case: the table layer reads type letters in either case
  int width;
  int decimals;
};

// The fields of the document table: the text as a memo, and a count that nothing writes.
constexpr StructureRow kDocumentFields[] = {{"ti", "m", 10, 0}, {"nd", "n", 5, 0}};

// The structure table keeps its name but not its rows: it ends up holding exactly the
// document table's fields.
void rewrite_structure_table(const char* name) {
  Table structure = Table::open(name);
  structure.for_each_record([&structure] { structure.mark_deleted(); });
  structure.pack();
  const int field_name = structure.require_field("field_name");
  const int field_type = structure.require_field("field_type");
  const int field_len = structure.require_field("field_len");
  const int field_dec = structure.require_field("field_dec");
  for (const StructureRow& row : kDocumentFields) {
    structure.append_blank();
    structure.put_text(field_name, row.name);
    structure.put_text(field_type, row.type);
    structure.put_number(field_len, row.width);
    structure.put_number(field_dec, row.decimals);
  }
  structure.close();
}

// A document's text handed to its memo field piece by piece through the line-break rule, so that
// a document of any size takes the same memory. A missing or unreadable file is an empty text;
// a NUL byte ends the text, and nothing after it is read.
class DocumentPieces {
 public:
  explicit DocumentPieces(const std::string& file_name) : file_(FileReader::open(file_name)) {}

  Table::PieceSource operator()(std::string& piece) {
    check_interrupt();
    if (!file_ || filter_.ended()) return finish(piece);
    if (!file_->read(bytes_)) return Table::PieceSource::failed;
    if (bytes_.empty()) return finish(piece);
    filter_.feed(bytes_, piece);
    return Table::PieceSource::more;
  }

 private:
  Table::PieceSource finish(std::string& piece) {
    filter_.finish(piece);
    return Table::PieceSource::end;
  }

  std::optional<FileReader> file_;
  LineBreakFilter filter_;
  std::string bytes_;
};

}  // namespace

void build_document_table(double v2) {
  rewrite_structure_table("wftemp1");
  erase_files("title.db*");
  // The table stays open across the documents; an aborted run closes it while unwinding, so
  // every record written so far stays readable.
  Table title = create_from_structure("title", "wftemp1.dbf");
  const int ti = title.require_field("ti");
  const std::uint32_t last = last_document_number(v2);
  for (std::uint64_t counter = 1; counter <= last; ++counter) {
    check_interrupt();
    title.append_blank();
    // A missing or unreadable file is an empty document: its record is still appended, so that
    // record numbers stay document numbers.
    DocumentPieces pieces(document_file_name(counter));
    title.put_memo_in_pieces(ti, std::ref(pieces));
  }
  title.close();
}

}  // namespace lexomat
