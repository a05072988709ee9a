#include "runtime/tables/table.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "runtime/ascii.h"
#include "runtime/console/interrupts.h"
#include "runtime/files/positional_file.h"
#include "runtime/numbers/numbers.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/dbf_format.h"
#include "runtime/tables/fixed_image_writer.h"
#include "runtime/tables/key_index.h"
#include "runtime/tables/memo_file.h"
#include "runtime/tables/record_layout.h"
#include "runtime/tables/record_window.h"
#include "runtime/tables/table_header.h"

namespace lexomat {
namespace {

constexpr int kMaxNumericWidth = 20;
constexpr int kMaxNumericDecimals = 18;

std::string stored_field_name(std::string_view name) {
  std::string stored(ascii::trim_blanks(name).substr(0, dbf::kMaxNameLength));
  for (char& c : stored) c = ascii::upper(c);
  return stored;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii::upper(a[i]) != ascii::upper(b[i])) return false;
  }
  return true;
}

// The field as the table file can hold it: the name trimmed, upper-cased and cut, the type letter
// upper-cased, a memo always 10 wide without decimals, a character field without decimals (its
// decimals byte holds the high byte of the width).
FieldSpec stored_field(const FieldSpec& shape) {
  FieldSpec field{stored_field_name(shape.name), ascii::upper(shape.type), shape.width,
                  shape.decimals};
  if (field.type == 'M') {
    field.width = dbf::kMemoWidth;
    field.decimals = 0;
  } else if (field.type == 'C') {
    field.decimals = 0;
  }
  return field;
}

void check_structure(const std::string& file_name, const std::vector<FieldSpec>& fields) {
  std::size_t record_length = 1;
  // The names seen so far: a table of a thousand fields would otherwise compare half a million
  // pairs of names.
  std::unordered_set<std::string_view> names;
  names.reserve(fields.size());
  for (const FieldSpec& field : fields) {
    if (field.name.empty())
      raise_fatal(RuntimeError::table_structure(file_name, "field name is empty"));
    if (!names.insert(field.name).second) {
      raise_fatal(RuntimeError::table_structure(file_name, "duplicate field name " + field.name));
    }
    if (field.type != 'C' && field.type != 'N' && field.type != 'M') {
      raise_fatal(RuntimeError::table_structure(file_name, "illegal field type of " + field.name));
    }
    if (field.type == 'N' &&
        (field.width > kMaxNumericWidth || field.decimals > kMaxNumericDecimals)) {
      raise_fatal(RuntimeError::table_structure(file_name, "numeric field size exceeds 20 chars"));
    }
    if (field.width < 1 || field.decimals < 0) {
      raise_fatal(RuntimeError::table_structure(file_name, "illegal field width of " + field.name));
    }
    record_length += static_cast<std::size_t>(field.width);
    if (record_length > dbf::kMaxRecordLength)
      raise_fatal(RuntimeError::table_structure(file_name, "record size exceeds 64Kb"));
  }
  if (dbf::header_length(fields.size()) > dbf::kMaxHeaderLength) {
    raise_fatal(RuntimeError::table_structure(file_name, "too many fields"));
  }
}

HeaderDate today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<std::uint8_t>(local.tm_year & 0xFF),
          static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
}

// The first block of a memo field's image; 0 when it holds none (blank, or not a block number).
std::uint32_t memo_block(std::string_view image) {
  std::size_t first = image.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  std::uint64_t block = 0;
  for (char c : image.substr(first)) {
    if (c < '0' || c > '9') return 0;
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
    if (block > UINT32_MAX) return 0;
  }
  return static_cast<std::uint32_t>(block);
}

}  // namespace

struct Table::Impl {
  std::string file_name;
  std::string alias;
  PositionalFile file;
  std::optional<MemoFile> memo;
  std::vector<FieldSpec> fields;
  std::shared_ptr<const RecordLayout> layout;
  std::string header;  // the first kHeaderSize bytes, as on disk
  std::size_t header_length = 0;
  std::size_t record_length = 1;
  std::uint32_t record_count = 0;
  bool changed = false;
  // The records the table had when it was opened; those after them were appended through it.
  std::uint32_t records_at_open = 0;

  // Texts given to new blocks of the memo file whose bytes may not all be on disk yet, in the
  // order written (so by block), with the block the record's field named before. An aborted run
  // whose memo file lost them points each such field back at its old text, or, for a record this
  // instance appended and gave its first text, counts the table only up to the record before.
  // At most the texts of the memo file's pending bytes: a few thousand.
  struct UnwrittenText {
    std::uint32_t record;
    int position;
    std::uint32_t old_block;
    std::uint32_t block;
  };
  std::vector<UnwrittenText> unwritten_texts;
  // The block of a text given up part way: past every text of the memo file.
  static constexpr std::uint32_t kGivenUpText = UINT32_MAX;

  std::uint32_t current = 1;
  bool at_eof = true;
  std::string blank_record;

  RecordWindow window{file};

  std::optional<KeyIndex> index;
  std::string index_file;
  bool index_stale = false;
  std::uint32_t index_position = 0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { unregister(); }

  // Every open table, so that opening a second instance of a file first writes out what the
  // others hold in memory: the second instance then sees the records appended through the first.
  static std::vector<Impl*>& open_instances() {
    static std::vector<Impl*> instances;
    return instances;
  }
  void register_instance() { open_instances().push_back(this); }
  void unregister() {
    auto& all = open_instances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }

  // The header may be longer than the fields need (bytes after its 0x0D).
  void set_fields(std::vector<FieldSpec> stored, std::size_t length_of_header) {
    fields = std::move(stored);
    layout = std::make_shared<const RecordLayout>(fields);
    record_length = layout->record_length();
    header_length = length_of_header;
    blank_record.assign(record_length, ' ');
    window.set_layout(header_length, record_length);
  }

  std::string place(int position) const { return alias + "->" + fields[position].name; }

  void require_type(int position, char type) const {
    if (fields.at(position).type != type) {
      throw std::logic_error(place(position) + " is not of type " + std::string(1, type));
    }
  }

  std::uint64_t record_offset(std::uint32_t record) const { return window.record_offset(record); }

  // REQUIRES: not at end-of-file.
  char* writable_record() { return window.bytes_of(current); }
  // At end-of-file, the blank record.
  const char* record_data() const {
    if (at_eof) return blank_record.data();
    return window.bytes_of(current);
  }

  void mark_dirty() {
    window.mark_dirty(current);
    changed = true;
  }

  void load(std::uint32_t record) { window.load(record, record_count); }

  void position_on(std::uint32_t record) {
    current = record;
    at_eof = false;
    load(record);
  }

  void position_at_eof() {
    current = record_count + 1;
    at_eof = true;
  }

  char* append_slot() {
    std::uint32_t record = record_count + 1;
    char* slot = window.append(record);
    record_count = record;
    current = record;
    at_eof = false;
    changed = true;
    if (index) index_stale = true;
    return slot;
  }

  void write_header_now() {
    stamp_table_header(header.data(), today(), record_count);
    file.write_at(header.data(), header.size(), 0);
  }

  // Writes everything pending, so that another instance of the file reads it.
  void flush_all() {
    window.flush_through(record_count);
    if (memo) memo->flush();
    if (changed) write_header_now();
  }

  void flush_other_instances() {
    for (Impl* other : open_instances()) {
      if (other != this && other->file.same_file(file)) other->flush_all();
    }
  }

  void build_index(int key_field) {
    const std::size_t width = static_cast<std::size_t>(fields[key_field].width);
    const std::size_t key_offset = layout->offset(key_field);
    index.reset();  // its file is made anew
    index.emplace(KeyIndex::build(index_file, key_field, width, record_count,
                                  [this, width, key_offset](std::uint32_t record) {
                                    load(record);
                                    return std::string_view(window.bytes_of(record) + key_offset,
                                                            width);
                                  }));
    index_stale = false;
  }

  // The index position of the current record.
  std::uint32_t current_index_position() {
    const int key_field = index->key_field();
    return index->position_of(current,
                              std::string_view(record_data() + layout->offset(key_field),
                                               static_cast<std::size_t>(fields[key_field].width)));
  }

  // Brings a stale index (records appended or keys changed while it was open) up to date before
  // the order is used, keeping the current record.
  void refresh_index() {
    if (!index || !index_stale) return;
    build_index(index->key_field());
    if (!at_eof) {
      load(current);
      index_position = current_index_position();
    }
  }

  void go_top() {
    refresh_index();
    if (record_count == 0) return position_at_eof();
    if (index) {
      index_position = 0;
      return position_on(index->record_at(0));
    }
    position_on(1);
  }

  void go_bottom() {
    refresh_index();
    if (record_count == 0) return position_at_eof();
    if (index) {
      index_position = index->size() - 1;
      return position_on(index->record_at(index_position));
    }
    position_on(record_count);
  }

  void go_to(std::uint32_t record) {
    refresh_index();
    if (record < 1 || record > record_count) return position_at_eof();
    position_on(record);
    if (index) index_position = current_index_position();
  }

  void skip() {
    refresh_index();
    if (at_eof) return;
    if (index) {
      if (index_position + 1 >= index->size()) return position_at_eof();
      ++index_position;
      return position_on(index->record_at(index_position));
    }
    if (current >= record_count) return position_at_eof();
    position_on(current + 1);
  }

  void close() {
    refresh_index();
    window.flush_through(record_count);
    if (memo) memo->close();
    if (changed) {
      write_header_now();
      std::uint64_t expected = record_offset(record_count + 1);
      if (file.size() > expected) file.truncate(expected);
      changed = false;
    }
    file.close();
    unregister();
  }

  void note_new_text(int position, std::uint32_t old_block, std::uint32_t block) {
    const std::uint64_t whole_end = memo->whole_end();
    auto unwritten = std::find_if(
        unwritten_texts.begin(), unwritten_texts.end(),
        [whole_end](const UnwrittenText& text) { return is_unwritten(text, whole_end); });
    unwritten_texts.erase(unwritten_texts.begin(), unwritten);
    if (block != old_block && MemoFile::block_offset(block) >= whole_end)
      unwritten_texts.push_back({current, position, old_block, block});
  }

  static bool is_unwritten(const UnwrittenText& text, std::uint64_t whole_end) {
    return MemoFile::block_offset(text.block) >= whole_end;
  }

  // After the memo file kept only its texts up to `whole_end`: no field names a text beyond.
  void point_at_whole_texts(std::uint64_t whole_end) {
    std::uint32_t keep = record_count;
    // Latest first, so that a record given several lost texts ends up with the one before them.
    for (auto text = unwritten_texts.rbegin(); text != unwritten_texts.rend(); ++text) {
      if (!is_unwritten(*text, whole_end) || text->record > record_count) continue;
      if (text->old_block == 0 && text->record > records_at_open) {
        keep = std::min(keep, text->record - 1);
        continue;
      }
      load(text->record);
      const auto width = static_cast<std::size_t>(fields[text->position].width);
      char* field = window.bytes_of(text->record) + layout->offset(text->position);
      if (text->old_block == 0 ||
          !write_integer_image(field, text->old_block, fields[text->position].width))
        std::memset(field, ' ', width);
      window.mark_dirty(text->record);
      changed = true;
    }
    unwritten_texts.clear();
    if (keep < record_count) {
      record_count = keep;
      changed = true;
    }
  }

  // The path of an aborted run: keep on disk whatever can be kept, report nothing. A write that
  // failed (a full disk) may have put only some of the records, the last perhaps cut short: the
  // header then counts the whole records that are on disk, and a partial one is cut off. The
  // memo file goes first: what it could not keep, no record may name.
  void close_quietly() {
    file.set_quiet();
    if (memo) {
      const std::uint64_t whole_end = memo->close_quietly();
      try {
        point_at_whole_texts(whole_end);
      } catch (...) {
      }
    }
    try {
      window.flush_through(record_count);
    } catch (...) {
    }
    try {
      if (changed) keep_whole_records();
    } catch (...) {
    }
    unregister();
  }

  void keep_whole_records() {
    std::uint64_t size = file.size();
    std::uint64_t on_disk = size > header_length ? (size - header_length) / record_length : 0;
    record_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(record_count, on_disk));
    // The header's bytes are on disk already: rewriting them needs no new space.
    write_header_now();
    if (size > record_offset(record_count + 1)) file.truncate(record_offset(record_count + 1));
  }
};

std::string table_file_name(std::string_view name) { return with_default_extension(name, ".dbf"); }

namespace {

std::string alias_of(const std::string& file_name) {
  std::string stem = with_extension(file_name, "");
  std::size_t slash = stem.find_last_of('/');
  if (slash != std::string::npos) stem.erase(0, slash + 1);
  for (char& c : stem) c = ascii::upper(c);
  return stem;
}

}  // namespace

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept {
  if (this != &other) {
    if (impl_) {
      impl_->close_quietly();
    }
    impl_ = std::move(other.impl_);
  }
  return *this;
}

Table::~Table() {
  if (!impl_) return;
  try {
    impl_->close_quietly();
  } catch (...) {
  }
}

Table Table::create(std::string_view name, const std::vector<FieldSpec>& fields) {
  auto impl = std::make_unique<Impl>();
  impl->file_name = table_file_name(name);
  impl->alias = alias_of(impl->file_name);
  std::vector<FieldSpec> stored;
  bool has_memo = false;
  for (const FieldSpec& shape : fields) {
    stored.push_back(stored_field(shape));
    has_memo = has_memo || stored.back().type == 'M';
  }
  check_structure(impl->file_name, stored);
  std::size_t header_length = dbf::header_length(stored.size());
  impl->set_fields(std::move(stored), header_length);

  std::string bytes = encode_table_header({has_memo ? dbf::kVersionWithMemo : dbf::kVersionPlain,
                                           today(), 0, impl->header_length, impl->fields});

  impl->file = PositionalFile::create(impl->file_name);
  const std::string memo_name = with_extension(impl->file_name, ".dbt");
  try {
    impl->file.write_at(bytes.data(), bytes.size(), 0);
    if (has_memo) impl->memo = MemoFile::create(memo_name);
  } catch (...) {
    // A table whose header or memo file never reached the disk is no table: nothing is left
    // behind that a later run would take for one.
    impl->file = PositionalFile();
    ::unlink(impl->file_name.c_str());
    if (has_memo) ::unlink(memo_name.c_str());
    throw;
  }
  impl->header = bytes.substr(0, dbf::kHeaderSize);
  impl->position_at_eof();
  impl->register_instance();
  return Table(std::move(impl));
}

Table Table::open(std::string_view name) {
  auto impl = std::make_unique<Impl>();
  impl->file_name = table_file_name(name);
  impl->alias = alias_of(impl->file_name);
  impl->file = PositionalFile::open(impl->file_name);
  impl->flush_other_instances();

  const std::string& file_name = impl->file_name;
  std::uint64_t size = impl->file.size();
  std::string bytes(dbf::kHeaderSize, '\0');
  bytes.resize(impl->file.read_at(bytes.data(), bytes.size(), 0));
  std::optional<std::size_t> header_length = declared_header_length(bytes);
  if (!header_length || *header_length > size) raise_fatal(RuntimeError::damaged_table(file_name));
  bytes.resize(*header_length);
  if (impl->file.read_at(bytes.data(), bytes.size(), 0) < bytes.size())
    raise_fatal(RuntimeError::damaged_table(file_name));
  std::optional<TableHeader> header = decode_table_header(bytes);
  if (!header) raise_fatal(RuntimeError::damaged_table(file_name));

  bool has_memo = std::any_of(header->fields.begin(), header->fields.end(),
                              [](const FieldSpec& field) { return field.type == 'M'; });
  impl->set_fields(std::move(header->fields), header->header_length);
  // The records present count; a count beyond them is never read.
  std::uint64_t present = (size - impl->header_length) / impl->record_length;
  impl->record_count =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(header->record_count, present));
  impl->window.set_records_on_disk(
      static_cast<std::uint32_t>(std::min<std::uint64_t>(present, UINT32_MAX)));
  impl->records_at_open = impl->record_count;
  impl->header = bytes.substr(0, dbf::kHeaderSize);
  if (has_memo) impl->memo = MemoFile::open(with_extension(file_name, ".dbt"));
  impl->register_instance();
  impl->go_top();
  return Table(std::move(impl));
}

void Table::close() {
  if (!impl_) return;
  std::unique_ptr<Impl> impl = std::move(impl_);
  try {
    impl->close();
  } catch (...) {
    // An abort while closing still keeps what it can.
    impl->close_quietly();
    throw;
  }
}

bool Table::is_open() const { return impl_ != nullptr; }

int Table::field_count() const { return static_cast<int>(impl_->fields.size()); }

const FieldSpec& Table::field(int position) const { return impl_->fields.at(position); }

int Table::field_position(std::string_view name) const {
  name = ascii::trim_blanks(name);
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < impl_->fields.size(); ++i) {
    if (same_name(impl_->fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

int Table::require_field(std::string_view name) const {
  int position = field_position(name);
  if (position < 0) {
    throw std::logic_error("table " + impl_->file_name + " has no field " + std::string(name));
  }
  return position;
}

std::size_t Table::record_length() const { return impl_->record_length; }
const std::shared_ptr<const RecordLayout>& Table::layout() const { return impl_->layout; }
const std::string& Table::file_name() const { return impl_->file_name; }
std::uint32_t Table::record_count() const { return impl_->record_count; }
std::uint32_t Table::record_number() const { return impl_->current; }
bool Table::eof() const { return impl_->at_eof; }
void Table::go_top() { impl_->go_top(); }
void Table::go_bottom() { impl_->go_bottom(); }
void Table::go_to(std::uint32_t record_number) { impl_->go_to(record_number); }
void Table::skip() { impl_->skip(); }

void Table::append_blank() {
  char* record = impl_->append_slot();
  std::memset(record, ' ', impl_->record_length);
}

void Table::append_blanks(std::uint32_t count) {
  if (count == 0) return;
  Impl& impl = *impl_;
  impl.record_count += count;
  impl.changed = true;
  if (impl.index) impl.index_stale = true;
  impl.position_on(impl.record_count);
}

void Table::append_record(std::string_view image) {
  if (image.size() != impl_->record_length) {
    throw std::invalid_argument("record image of " + std::to_string(image.size()) + " bytes for " +
                                impl_->file_name);
  }
  char* record = impl_->append_slot();
  std::memcpy(record, image.data(), image.size());
}

char* Table::append_from_template(std::string_view template_image) {
  if (template_image.size() != impl_->record_length) {
    throw std::invalid_argument("record template of " + std::to_string(template_image.size()) +
                                " bytes for " + impl_->file_name);
  }
  char* record = impl_->append_slot();
  std::memcpy(record, template_image.data(), template_image.size());
  return record;
}

std::string_view Table::record_image() const {
  return {std::as_const(*impl_).record_data(), impl_->record_length};
}

void Table::put_record_image(std::string_view image) {
  if (image.size() != impl_->record_length) {
    throw std::invalid_argument("record image of " + std::to_string(image.size()) + " bytes for " +
                                impl_->file_name);
  }
  if (impl_->at_eof) return;
  std::memcpy(impl_->writable_record(), image.data(), image.size());
  impl_->mark_dirty();
  if (impl_->index) impl_->index_stale = true;
}

void Table::mark_deleted() {
  if (impl_->at_eof) return;
  impl_->writable_record()[0] = dbf::kMarkDeleted;
  impl_->mark_dirty();
}

bool Table::is_deleted() const {
  return std::as_const(*impl_).record_data()[0] == dbf::kMarkDeleted;
}

std::string_view Table::field_image(int position) const {
  const FieldSpec& shape = impl_->fields.at(position);
  return {std::as_const(*impl_).record_data() + impl_->layout->offset(position),
          static_cast<std::size_t>(shape.width)};
}

std::string Table::text(int position) const { return std::string(field_image(position)); }

double Table::number(int position) const { return read_number_image(field_image(position)); }

std::string Table::memo(int position) {
  std::string text;
  append_memo(position, text);
  return text;
}

void Table::append_memo(int position, std::string& text) {
  if (impl_->fields.at(position).type != 'M') {
    throw std::logic_error(impl_->place(position) + " is not a memo field");
  }
  std::uint32_t block = memo_block(field_image(position));
  if (block == 0) return;
  if (!impl_->memo->read_into(block, text))
    raise_error(RuntimeError::memo_read(impl_->place(position)));
}

void Table::put_text(int position, std::string_view value) {
  impl_->require_type(position, 'C');
  if (impl_->at_eof) return;
  std::size_t width = static_cast<std::size_t>(impl_->fields[position].width);
  char* field = impl_->writable_record() + impl_->layout->offset(position);
  std::size_t stored = std::min(width, value.size());
  std::memcpy(field, value.data(), stored);
  std::memset(field + stored, ' ', width - stored);
  impl_->mark_dirty();
  if (impl_->index && impl_->index->key_field() == position) impl_->index_stale = true;
  if (ascii::without_trailing_blanks(value).size() > width) {
    raise_error(RuntimeError::character_overflow(impl_->place(position)));
  }
}

void Table::put_number(int position, double value) {
  impl_->require_type(position, 'N');
  if (impl_->at_eof) return;
  const FieldSpec& shape = impl_->fields[position];
  char* field = impl_->writable_record() + impl_->layout->offset(position);
  impl_->mark_dirty();
  if (impl_->index && impl_->index->key_field() == position) impl_->index_stale = true;
  // A value that is no number at all (an infinity, NaN) has no image either: it overflows.
  if (std::isfinite(value) && write_fixed_image(field, value, shape.width, shape.decimals)) return;
  std::memset(field, ' ', static_cast<std::size_t>(shape.width));
  raise_error(
      RuntimeError::numeric_overflow(impl_->place(position), value, shape.width, shape.decimals));
}

void Table::put_memo(int position, std::string_view value) {
  impl_->require_type(position, 'M');
  if (impl_->at_eof) return;
  value = value.substr(0, value.find('\0'));
  std::uint32_t old_block = memo_block(field_image(position));
  std::uint32_t block = impl_->memo->write(old_block, value);
  if (block == 0) return;
  impl_->note_new_text(position, old_block, block);
  put_memo_block(position, block);
}

void Table::put_memo_block(int position, std::uint32_t block) {
  const FieldSpec& shape = impl_->fields[position];
  char* field = impl_->writable_record() + impl_->layout->offset(position);
  impl_->mark_dirty();
  if (write_integer_image(field, block, shape.width)) return;
  // A memo field narrower than ten (a table another program wrote) cannot hold every block
  // number: like a number too wide, the field is left blank and the overflow reported.
  std::memset(field, ' ', static_cast<std::size_t>(shape.width));
  raise_error(RuntimeError::numeric_overflow(impl_->place(position), block, shape.width, 0));
}

void Table::for_each_record(const std::function<void()>& action) {
  for (go_top(); !eof(); skip()) action();
}

void Table::pack() {
  Impl& impl = *impl_;
  impl.window.flush_through(impl.record_count);
  impl.window.drop();
  // Records move only toward the start of the file, so each piece is read before the kept
  // records of it are written over the place where it began.
  std::uint32_t chunk = impl.window.capacity(RecordWindow::kWindowBytes);
  std::string piece;
  std::uint32_t kept = 0;
  for (std::uint32_t first = 1; first <= impl.record_count; first += chunk) {
    // Cut short, the table still counts every record its file holds.
    check_interrupt();
    std::uint32_t count = std::min(chunk, impl.record_count - first + 1);
    piece.resize(static_cast<std::size_t>(count) * impl.record_length);
    std::size_t got = impl.file.read_at(piece.data(), piece.size(), impl.record_offset(first));
    if (got < piece.size()) std::memset(piece.data() + got, ' ', piece.size() - got);
    std::size_t out = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const char* record = piece.data() + static_cast<std::size_t>(i) * impl.record_length;
      if (record[0] == dbf::kMarkDeleted) continue;
      if (record != piece.data() + out)
        std::memmove(piece.data() + out, record, impl.record_length);
      out += impl.record_length;
    }
    std::uint32_t piece_kept = static_cast<std::uint32_t>(out / impl.record_length);
    if (first != kept + 1 || piece_kept != count) {
      impl.file.write_at(piece.data(), out, impl.record_offset(kept + 1));
    }
    kept += piece_kept;
  }
  impl.record_count = kept;
  impl.changed = true;
  impl.write_header_now();
  impl.file.truncate(impl.record_offset(kept + 1));
  impl.window.set_records_on_disk(kept);
  if (impl.index) impl.build_index(impl.index->key_field());
  impl.go_top();
}

void Table::copy_to(std::string_view name) {
  Table copy = create(name, impl_->fields);
  std::vector<int> memo_fields;
  for (int i = 0; i < field_count(); ++i) {
    if (impl_->fields[i].type == 'M') memo_fields.push_back(i);
  }
  if (memo_fields.empty() && !impl_->index) {
    // Records in record order and nothing to translate: the bytes are copied as they stand.
    impl_->window.flush_through(impl_->record_count);
    std::uint64_t length = static_cast<std::uint64_t>(impl_->record_count) * impl_->record_length;
    // Counted before the copy, so that a copy cut short by a failed write still counts the whole
    // records it got (and no blank is written over them).
    copy.impl_->record_count = impl_->record_count;
    copy.impl_->window.set_records_on_disk(impl_->record_count);
    copy.impl_->changed = true;
    copy.impl_->file.copy_from(impl_->file, impl_->header_length, length,
                               copy.impl_->header_length);
    copy.close();
    go_bottom();
    skip();
    return;
  }
  std::string image;
  for (go_top(); !eof(); skip()) {
    if (memo_fields.empty()) {
      copy.append_record(record_image());
      continue;
    }
    // The copy's memo texts get blocks of its own memo file.
    image.assign(record_image());
    for (int position : memo_fields) {
      std::memset(image.data() + impl_->layout->offset(position), ' ', dbf::kMemoWidth);
    }
    copy.append_record(image);
    for (int position : memo_fields) copy.put_memo(position, memo(position));
  }
  copy.close();
}

void Table::create_index(std::string_view name, int key_field) {
  if (impl_->fields.at(key_field).type == 'M') {
    throw std::logic_error("an index key cannot be the memo field " + impl_->place(key_field));
  }
  impl_->index.reset();
  impl_->index_file = with_default_extension(name, ".ntx");
  impl_->build_index(key_field);
  impl_->go_top();
}

void Table::close_index() {
  impl_->refresh_index();
  impl_->index.reset();
  impl_->index_stale = false;
}

char* Table::MemoPieces::room(std::size_t most) { return memo_.text_room(most); }

void Table::MemoPieces::add(std::size_t length) { memo_.extend_text(length); }

void Table::put_memo_in_pieces(int position,
                               const std::function<bool(MemoPieces& text)>& write_text) {
  impl_->require_type(position, 'M');
  if (impl_->at_eof) return;
  if (memo_block(field_image(position)) != 0) {
    throw std::logic_error(impl_->place(position) + " already holds a text");
  }
  MemoFile& memo = *impl_->memo;
  memo.begin_text();
  MemoPieces text(memo);
  std::uint32_t block = 0;
  try {
    if (!write_text(text)) {
      memo.abandon_text();
      return;
    }
    block = memo.finish_text();
  } catch (...) {
    // The run is ending (an Abort at a failed write, an interrupt): nothing more is written, and
    // the record whose text was given up counts as one whose text never reached the disk.
    memo.forget_text();
    impl_->unwritten_texts.push_back({impl_->current, position, 0, Impl::kGivenUpText});
    throw;
  }
  if (block == 0) return;
  impl_->note_new_text(position, 0, block);
  put_memo_block(position, block);
}

}  // namespace lexomat
