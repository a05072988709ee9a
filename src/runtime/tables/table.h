// One open dBase III table (.dbf) with its memo file (.dbt) and, optionally, a controlling
// single-key index (.ntx). The bytes on disk follow the dBase III layout exactly (see
// dbf_format.h); every failure goes through raise_error().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexomat {

class MemoFile;
class RecordLayout;
class SparseRecordWriter;

struct FieldSpec {
  std::string name;  // as stored: trimmed, upper case, at most 10 characters
  char type = 'C';   // 'C', 'N', 'M' (upper case)
  int width = 0;
  int decimals = 0;
  bool operator==(const FieldSpec&) const = default;
};

// The table file name for a table name: ".dbf" is added only when the name has no extension.
std::string table_file_name(std::string_view name);

class Table {
 public:
  // Creates the table (replacing any file of that name) with these fields, and its memo file
  // when a field is a memo; returns it open, at end-of-file. Names are trimmed, upper-cased and
  // cut to 10 characters; type letters are taken in either case; a memo field is always M 10 0.
  static Table create(std::string_view name, const std::vector<FieldSpec>& fields);
  // Opens the table file of that name (and its memo file), positioned on record 1.
  static Table open(std::string_view name);

  Table(Table&& other) noexcept;
  Table& operator=(Table&& other) noexcept;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // Closes the table if it is still open, without reporting failures: the normal path closes
  // explicitly; this is the path of an aborted run, which keeps whatever it can on disk.
  ~Table();

  // Writes every pending change and, when the table was changed, the header (record count and
  // today's date). Reports a failed write through the error box.
  void close();
  bool is_open() const;

  // Structure. Field positions count from 0.
  int field_count() const;
  const FieldSpec& field(int position) const;
  // The position of the field of that name, found without regard to case; -1 when there is none.
  int field_position(std::string_view name) const;
  // Like field_position, but a missing field is a programming error (std::logic_error).
  int require_field(std::string_view name) const;
  std::size_t record_length() const;
  // Where each field lies in a record: the one description of the record's bytes, for the
  // runtime's readers and writers of whole records.
  const std::shared_ptr<const RecordLayout>& layout() const;
  const std::string& file_name() const;

  // Record pointer. Record numbers count from 1; the order is the controlling index while one is
  // open, else record-number order.
  std::uint32_t record_count() const;
  std::uint32_t record_number() const;
  bool eof() const;
  void go_top();
  void go_bottom();
  void go_to(std::uint32_t record_number);
  void skip();

  // Adds an all-blank record at the end and makes it current.
  void append_blank();
  // Adds `count` all-blank records at the end and makes the last current, as many append_blank
  // calls would, but writes none of them yet: a blank record reaches the file when a record after
  // it is written or the table is closed, however the run ends, so that a table filled in after
  // it is made writes each record once.
  void append_blanks(std::uint32_t count);
  // Adds a record whose image (deleted mark included, record_length() bytes) is given, and makes
  // it current. The fast path for tables written record by record.
  void append_record(std::string_view image);
  // The current record's whole image (deleted mark first); valid until the pointer moves or the
  // record changes.
  std::string_view record_image() const;
  // Replaces the current record's whole image (record_length() bytes, deleted mark first). The
  // fast path for records filled in one piece.
  void put_record_image(std::string_view image);
  void mark_deleted();
  bool is_deleted() const;

  // Field access on the current record.
  std::string_view field_image(int position) const;
  // Character field without any change (padded to its width).
  std::string text(int position) const;
  // Numeric field: an all-blank image reads 0.
  double number(int position) const;
  // Memo field: the text up to its first 0x1A; raises error 301 and reads "" when none is found
  // in the first 3906 blocks.
  std::string memo(int position);
  // memo(position) added to the end of `text`, whose bytes before it stay: a reader that wants
  // the text framed, or in a buffer of its own, gets it without a copy of its own.
  void append_memo(int position, std::string& text);
  // Character field: cut or padded to the width.
  void put_text(int position, std::string_view value);
  // Numeric field: rounded to the field's decimals; a number too wide leaves the field blank and
  // raises error 205.
  void put_number(int position, double value);
  // Memo field: the text up to its first NUL byte.
  void put_memo(int position, std::string_view value);

  // Calls `action` on every record in turn from the first, marked records included.
  void for_each_record(const std::function<void()>& action);
  // Removes the records marked deleted, renumbers the others, shortens the file and rebuilds an
  // open index.
  void pack();
  // Creates the table `name` with this table's structure and every record, from the first.
  void copy_to(std::string_view name);

  // Builds the index file `name`.ntx on the character field `key_field` over all records, marked
  // ones included, and makes it the controlling order (positioned on its first record).
  void create_index(std::string_view name, int key_field);
  // Back to record-number order; the index file stays on disk.
  void close_index();

  // The pieces of a memo text, each written by its source straight where the memo file keeps
  // the bytes it has still to write.
  class MemoPieces {
   public:
    // Room for at most `most` further bytes of the text; valid until add.
    char* room(std::size_t most);
    // The first `length` bytes of the room are the text's next bytes.
    void add(std::size_t length);

   private:
    friend class Table;
    explicit MemoPieces(MemoFile& memo) : memo_(memo) {}
    MemoFile& memo_;
  };
  // Memo field of a record that has no text yet: stores a text given in pieces, without holding
  // it whole, where put_memo of the whole text would put it. `write_text` adds the pieces, every
  // byte of them stored (a source whose text ends at a NUL stops there itself), and says false
  // when its source failed. A source that fails, and a run that ends meanwhile, leave the field
  // blank and the memo file as it was.
  void put_memo_in_pieces(int position, const std::function<bool(MemoPieces& text)>& write_text);

 private:
  friend class SparseRecordWriter;
  // Adds a record whose image starts as `template_image` (record_length() bytes, deleted mark
  // first), makes it current and returns its bytes in the table's memory, for the writer to
  // finish in place before any other call on the table: a record made from a template costs one
  // copy, not a copy into an image and another into the table.
  char* append_from_template(std::string_view template_image);

  struct Impl;
  explicit Table(std::unique_ptr<Impl> impl);
  // Names the memo text at `block` in the current record's memo field.
  void put_memo_block(int position, std::uint32_t block);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lexomat
