/*
 * Keeps a window of consecutive records of a table file in memory, numbered from 1 after the
 * header. load reads the window that holds a record, bytes_of points into it, mark_dirty widens a
 * single range of changed slots, and flush writes that range back in one write. set_layout must
 * come first.
 */
#include "runtime/record_window.h"

#include <algorithm>
#include <cstring>

namespace lexomat {

void RecordWindow::set_layout(std::size_t header_length, std::size_t record_length) {
  header_length_ = header_length;
  record_length_ = record_length;
}

std::uint64_t RecordWindow::record_offset(std::uint32_t record) const {
  // Example: with a 97-byte header and 20-byte records, record 3 starts at 97 + 2 * 20 = 137.
  return header_length_ + static_cast<std::uint64_t>(record - 1) * record_length_;
}

std::uint32_t RecordWindow::capacity(std::size_t bytes) const {
  // At least one record, even when a record is longer than `bytes`.
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, bytes / record_length_));
}

void RecordWindow::load(std::uint32_t record, std::uint32_t record_count) {
  if (record >= first_ && record - first_ < count_) return;
  // Reading on from the window's end gets the large window; a jump elsewhere gets the small one.
  bool sequential = count_ > 0 && record == first_ + count_;
  flush();
  // record must not exceed record_count: with 10 records and record 8, the window holds at most 3
  // records.
  std::uint32_t count =
      std::min(capacity(sequential ? kWindowBytes : kSmallWindowBytes), record_count - record + 1);
  std::size_t bytes = static_cast<std::size_t>(count) * record_length_;
  bytes_.resize(bytes);
  std::size_t got = file_.read_at(bytes_.data(), bytes, record_offset(record));
  // The file was cut short behind our back: what is missing reads as blank records.
  if (got < bytes) std::memset(bytes_.data() + got, ' ', bytes - got);
  first_ = record;
  count_ = count;
}

char* RecordWindow::bytes_of(std::uint32_t record) {
  return bytes_.data() + static_cast<std::size_t>(record - first_) * record_length_;
}

const char* RecordWindow::bytes_of(std::uint32_t record) const {
  return bytes_.data() + static_cast<std::size_t>(record - first_) * record_length_;
}

void RecordWindow::mark_dirty(std::uint32_t record) {
  std::uint32_t slot = record - first_;
  if (dirty_begin_ == dirty_end_) {
    dirty_begin_ = slot;
    dirty_end_ = slot + 1;
  } else {
    dirty_begin_ = std::min(dirty_begin_, slot);
    // Clean slots between two changed ones are written again too: slots 2 and 5 give the range 2
    // to 6, which is four records.
    dirty_end_ = std::max(dirty_end_, slot + 1);
  }
}

char* RecordWindow::append(std::uint32_t record) {
  // A new record that does not follow the window, or that would overfill it, starts a fresh
  // window.
  bool extends = count_ > 0 && first_ + count_ == record && count_ < capacity(kWindowBytes);
  if (!extends) {
    drop();
    first_ = record;
  }
  bytes_.resize(bytes_.size() + record_length_);
  ++count_;
  mark_dirty(record);
  return bytes_of(record);
}

void RecordWindow::flush() {
  if (dirty_begin_ == dirty_end_) return;
  file_.write_at(bytes_.data() + static_cast<std::size_t>(dirty_begin_) * record_length_,
                 static_cast<std::size_t>(dirty_end_ - dirty_begin_) * record_length_,
                 record_offset(first_ + dirty_begin_));
  dirty_begin_ = dirty_end_ = 0;
}

void RecordWindow::drop() {
  flush();
  bytes_.clear();
  count_ = 0;
}

}  // namespace lexomat
