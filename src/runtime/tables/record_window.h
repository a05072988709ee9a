// The records of a table file as read and written: one window of consecutive records held in
// memory, with the changed part of it written back in one piece. A run of skips or appends moves
// the window a whole large window at a time; a jump (go_to, an index order) loads a small one,
// so visiting records out of order does not read megabytes per record.
//
// Records past those the file holds are blank until written: a table that is given many blank
// records at once (to be filled in later) writes each of them once, when a record after it is
// written or the table is closed, and never reads them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/files/positional_file.h"

namespace lexomat {

class RecordWindow {
 public:
  // The large window: a pass through a table makes one system call per MiB, while an open
  // table holds no more than that of its records in memory.
  static constexpr std::size_t kWindowBytes = 1 << 20;
  // The small window of a jump: one page.
  static constexpr std::size_t kSmallWindowBytes = 4096;

  // The window reads and writes `file`, which must outlive it.
  explicit RecordWindow(PositionalFile& file) : file_(file) {}
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;

  // Where the records begin and how long each is; the window must be empty.
  void set_layout(std::size_t header_length, std::size_t record_length);
  // How many records, from the first, the file holds. Records after them that the window holds
  // unchanged are blank.
  void set_records_on_disk(std::uint32_t count) { on_disk_ = count; }
  // Where a record (from 1) begins in the file.
  std::uint64_t record_offset(std::uint32_t record) const;
  // How many records a window of `bytes` holds: at least one.
  std::uint32_t capacity(std::size_t bytes) const;

  // Makes `record` (of the table's `record_count`) present, reading it and the records after it
  // when the window does not hold it. Records the file does not hold, or is too short for, read
  // as blank records.
  void load(std::uint32_t record, std::uint32_t record_count);
  // The bytes of a record the window holds.
  char* bytes_of(std::uint32_t record);
  const char* bytes_of(std::uint32_t record) const;
  // Notes that a record the window holds has changed.
  void mark_dirty(std::uint32_t record);
  // Makes room for `record`, the one after the table's last, and returns its bytes, marked
  // changed. They hold whatever the window's memory held: the caller fills every one of them
  // before the window is used again.
  char* append(std::uint32_t record);

  // Writes the changed records, after the blank records between the file's last one and them:
  // the file always holds whole records from the first on.
  void flush();
  // Writes the changed records and then every blank record up to `record_count` the file does
  // not hold yet, so that the file holds all of the table's records.
  void flush_through(std::uint32_t record_count);
  // Writes the changed records and empties the window.
  void drop();

 private:
  PositionalFile& file_;
  std::size_t header_length_ = 0;
  std::size_t record_length_ = 1;
  // Records first_ .. first_ + count_ - 1 in the first count_ x record_length_ bytes of the
  // allocated_ bytes, and the changed part of them as indexes within the window,
  // [dirty_begin_, dirty_end_). The memory is left as it is when it is handed out, since every
  // record is read or written over before it is used: a record appended is filled once, not
  // cleared first.
  std::unique_ptr<char[]> bytes_;
  std::size_t allocated_ = 0;
  std::uint32_t first_ = 1;
  std::uint32_t count_ = 0;
  std::uint32_t dirty_begin_ = 0;
  std::uint32_t dirty_end_ = 0;
  std::uint32_t on_disk_ = 0;
  // Writes blank records first .. last (none when last < first).
  void write_blanks(std::uint32_t first, std::uint32_t last);
  // At least `bytes` allocated, the window's records kept.
  void reserve(std::size_t bytes);
};

}  // namespace lexomat
