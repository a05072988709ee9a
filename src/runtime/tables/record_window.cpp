#include "runtime/tables/record_window.h"

#include <algorithm>
#include <cstring>

#include "runtime/console/interrupts.h"

namespace lexomat {

void RecordWindow::set_layout(std::size_t header_length, std::size_t record_length) {
  header_length_ = header_length;
  record_length_ = record_length;
}

std::uint64_t RecordWindow::record_offset(std::uint32_t record) const {
  return header_length_ + static_cast<std::uint64_t>(record - 1) * record_length_;
}

std::uint32_t RecordWindow::capacity(std::size_t bytes) const {
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, bytes / record_length_));
}

void RecordWindow::load(std::uint32_t record, std::uint32_t record_count) {
  if (record >= first_ && record - first_ < count_) return;
  // Every pass over a table moves the window: a pass of any length hears an interrupt here,
  // before the window changes.
  check_interrupt();
  bool sequential = count_ > 0 && record == first_ + count_;
  flush();
  std::uint32_t count =
      std::min(capacity(sequential ? kWindowBytes : kSmallWindowBytes), record_count - record + 1);
  std::size_t bytes = static_cast<std::size_t>(count) * record_length_;
  count_ = 0;  // nothing of the window is kept
  reserve(bytes);
  const std::uint32_t stored = record <= on_disk_ ? std::min(count, on_disk_ - record + 1) : 0;
  std::size_t got = 0;
  if (stored > 0) {
    got = file_.read_at(bytes_.get(), static_cast<std::size_t>(stored) * record_length_,
                        record_offset(record));
  }
  // Records not written yet are blank; a file cut short behind our back reads the same way.
  if (got < bytes) std::memset(bytes_.get() + got, ' ', bytes - got);
  first_ = record;
  count_ = count;
}

char* RecordWindow::bytes_of(std::uint32_t record) {
  return bytes_.get() + static_cast<std::size_t>(record - first_) * record_length_;
}

const char* RecordWindow::bytes_of(std::uint32_t record) const {
  return bytes_.get() + static_cast<std::size_t>(record - first_) * record_length_;
}

void RecordWindow::mark_dirty(std::uint32_t record) {
  std::uint32_t slot = record - first_;
  if (dirty_begin_ == dirty_end_) {
    dirty_begin_ = slot;
    dirty_end_ = slot + 1;
  } else {
    dirty_begin_ = std::min(dirty_begin_, slot);
    dirty_end_ = std::max(dirty_end_, slot + 1);
  }
}

char* RecordWindow::append(std::uint32_t record) {
  bool extends = count_ > 0 && first_ + count_ == record && count_ < capacity(kWindowBytes);
  if (!extends) {
    check_interrupt();
    drop();
    first_ = record;
  }
  reserve(static_cast<std::size_t>(count_ + 1) * record_length_);
  ++count_;
  mark_dirty(record);
  return bytes_of(record);
}

void RecordWindow::flush() {
  if (dirty_begin_ == dirty_end_) return;
  if (first_ + dirty_begin_ > on_disk_ + 1) {
    // The blank records between the file's end and the window are written first; those the
    // window holds unchanged are blank, and go along with the changed ones in one write.
    write_blanks(on_disk_ + 1, first_ - 1);
    dirty_begin_ = on_disk_ + 1 - first_;
  }
  file_.write_at(bytes_.get() + static_cast<std::size_t>(dirty_begin_) * record_length_,
                 static_cast<std::size_t>(dirty_end_ - dirty_begin_) * record_length_,
                 record_offset(first_ + dirty_begin_));
  on_disk_ = std::max(on_disk_, first_ + dirty_end_ - 1);
  dirty_begin_ = dirty_end_ = 0;
}

void RecordWindow::flush_through(std::uint32_t record_count) {
  flush();
  if (record_count > on_disk_) write_blanks(on_disk_ + 1, record_count);
}

void RecordWindow::write_blanks(std::uint32_t first, std::uint32_t last) {
  if (last < first) return;
  const std::uint32_t per_write = capacity(kWindowBytes);
  const std::string blanks(
      static_cast<std::size_t>(std::min(per_write, last - first + 1)) * record_length_, ' ');
  for (std::uint32_t record = first; record <= last;) {
    const std::uint32_t count = std::min(per_write, last - record + 1);
    file_.write_at(blanks.data(), static_cast<std::size_t>(count) * record_length_,
                   record_offset(record));
    record += count;
    on_disk_ = std::max(on_disk_, record - 1);
  }
}

void RecordWindow::drop() {
  flush();
  count_ = 0;
}

void RecordWindow::reserve(std::size_t bytes) {
  if (bytes <= allocated_) return;
  // Appends grow the window a record at a time: the memory grows by doubling, up to the large
  // window.
  const std::size_t large = static_cast<std::size_t>(capacity(kWindowBytes)) * record_length_;
  const std::size_t size = std::max(bytes, std::min(2 * allocated_, large));
  auto grown = std::make_unique_for_overwrite<char[]>(size);
  if (count_ > 0) {
    std::memcpy(grown.get(), bytes_.get(), static_cast<std::size_t>(count_) * record_length_);
  }
  bytes_ = std::move(grown);
  allocated_ = size;
}

}  // namespace lexomat
