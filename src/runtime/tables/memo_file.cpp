#include "runtime/tables/memo_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/console/interrupts.h"
#include "runtime/tables/dbf_format.h"

namespace lexomat {
namespace {

// A read starts with a small piece (most texts are short) and doubles it up to kReadChunk.
constexpr std::size_t kFirstReadChunk = 4096;
// The window of disk bytes kept for reading and rewriting texts in place.
constexpr std::size_t kCacheSize = 1 << 20;

}  // namespace

MemoFile MemoFile::create(const std::string& name) {
  MemoFile memo(PositionalFile::create(name));
  char header[kNextFreeSize];
  dbf::put_u32(header, 1);
  memo.file_.write_at(header, sizeof header, 0);
  memo.logical_size_ = kNextFreeSize;
  memo.whole_end_ = kNextFreeSize;
  return memo;
}

MemoFile MemoFile::open(const std::string& name) {
  MemoFile memo(PositionalFile::open(name));
  memo.logical_size_ = memo.file_.size();
  memo.whole_end_ = memo.logical_size_;
  char header[kNextFreeSize] = {};
  memo.file_.read_at(header, sizeof header, 0);
  // A next-free block below the end of the file (a file another program left behind) would make
  // a new text overwrite existing ones: new texts never start before the file's end.
  std::uint64_t blocks_in_use = (memo.logical_size_ + kBlockSize - 1) / kBlockSize;
  std::uint64_t next = std::max<std::uint64_t>({dbf::get_u32(header), 1, blocks_in_use});
  memo.next_free_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
  return memo;
}

MemoFile::~MemoFile() { close_quietly(); }

bool MemoFile::read_into(std::uint32_t block, std::string& text) {
  std::uint64_t start = block_offset(block);
  // A text runs on until its end byte and may reach the pending bytes: they go to disk first.
  flush_pending();
  if (!cache_holds(start, start + 1)) load_cache(start);
  if (read_from_cache(start, block, text)) return true;
  if (start != cache_start_) {
    load_cache(start);
    if (read_from_cache(start, block, text)) return true;
  }
  // Longer than the cache: read on in growing chunks.
  flush_cache();
  return read_in_chunks(start, block, text);
}

// Whether the cache holds the text to its end byte, or to the end of the file.
bool MemoFile::read_from_cache(std::uint64_t start, std::uint32_t block, std::string& text) {
  if (!cache_holds(start, start)) return false;
  const char* from = cache_.data() + (start - cache_start_);
  std::size_t available = cache_.size() - static_cast<std::size_t>(start - cache_start_);
  std::size_t searched = std::min(available, kReadLimit);
  if (const void* end = std::memchr(from, kTextEnd, searched)) {
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - from);
    remember_end(block, length);
    text.append(from, length);
    return true;
  }
  bool cache_reaches_file_end = cache_.size() < kCacheSize;
  if (cache_reaches_file_end && available < kReadLimit) {
    text.append(from, available);
    return true;
  }
  return false;
}

bool MemoFile::read_in_chunks(std::uint64_t start, std::uint32_t block, std::string& text) {
  std::string read;
  EndSearch search = search_end_on_disk(start, kReadLimit, &read);
  if (search.outcome == EndSearch::past_limit) {
    unended_block_ = block;
    return false;
  }
  if (search.outcome == EndSearch::found) remember_end(block, search.end_offset);
  if (text.empty()) {
    text = std::move(read);
  } else {
    text.append(read);
  }
  return true;
}

MemoFile::EndSearch MemoFile::search_end_on_disk(std::uint64_t start, std::size_t limit,
                                                 std::string* text) {
  // Without a text to keep, each chunk is read over the last one.
  std::string scratch;
  std::string& bytes = text != nullptr ? *text : scratch;
  bytes.clear();
  std::size_t searched = 0;
  std::size_t chunk = kFirstReadChunk;
  while (searched < limit) {
    check_interrupt();
    std::size_t want = std::min(chunk, limit - searched);
    std::size_t chunk_at = text != nullptr ? searched : 0;
    bytes.resize(chunk_at + want);
    std::size_t got = file_.read_at(bytes.data() + chunk_at, want, start + searched);
    if (const void* end = std::memchr(bytes.data() + chunk_at, kTextEnd, got)) {
      std::size_t in_chunk =
          static_cast<std::size_t>(static_cast<const char*>(end) - (bytes.data() + chunk_at));
      bytes.resize(chunk_at + in_chunk);
      return {EndSearch::found, searched + in_chunk};
    }
    searched += got;
    bytes.resize(chunk_at + got);
    if (got < want) return {EndSearch::file_end};
    chunk = std::min(chunk * 2, kReadChunk);
  }
  return {EndSearch::past_limit};
}

bool MemoFile::cache_holds(std::uint64_t start, std::uint64_t end) const {
  return start >= cache_start_ && end <= cache_start_ + cache_.size() &&
         start < cache_start_ + cache_.size();
}

void MemoFile::load_cache(std::uint64_t start) {
  flush_cache();
  cache_start_ = start;
  cache_.resize(kCacheSize);
  cache_.resize(file_.read_at(cache_.data(), kCacheSize, start));
}

void MemoFile::flush_cache() {
  if (dirty_begin_ >= dirty_end_) return;
  file_.write_at(cache_.data() + dirty_begin_, dirty_end_ - dirty_begin_,
                 cache_start_ + dirty_begin_);
  dirty_begin_ = dirty_end_ = 0;
}

void MemoFile::drop_cache() {
  flush_cache();
  cache_.clear();
}

std::uint32_t MemoFile::write(std::uint32_t old_block, std::string_view text) {
  if (old_block == 0 && text.empty()) return 0;
  if (old_block != 0 && fits_in_place(old_block, text.size() + 1)) {
    write_text(old_block, text);
    return old_block;
  }
  std::uint32_t block = std::max<std::uint32_t>(next_free_, 1);
  write_text(block, text);
  std::uint64_t next = block + text.size() / kBlockSize + 1;
  next_free_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
  next_free_dirty_ = true;
  return block;
}

// The old capacity runs to the end of the block that holds the old text's first end byte, however
// far on it lies (a text too long to be read has one too): the new text fits when that byte lies
// in the last block it needs or further on. A text without an end byte has no capacity to speak
// of and is written anew.
bool MemoFile::fits_in_place(std::uint32_t block, std::size_t stored_length) {
  std::size_t blocks_needed = (stored_length + kBlockSize - 1) / kBlockSize;
  std::size_t last_block_start = (blocks_needed - 1) * kBlockSize;
  if (known_block_ == block) return known_end_ >= last_block_start;
  flush_pending();
  flush_cache();  // the disk is read below
  // A text read up to the read limit in vain is searched on from there, not read again.
  const std::size_t skipped = unended_block_ == block ? kReadLimit : 0;
  EndSearch search = search_end_on_disk(block_offset(block) + skipped, SIZE_MAX, nullptr);
  if (search.outcome != EndSearch::found) return false;
  remember_end(block, skipped + search.end_offset);
  return known_end_ >= last_block_start;
}

void MemoFile::write_text(std::uint32_t block, std::string_view text) {
  std::uint64_t start = block_offset(block);
  std::uint64_t end = start + text.size() + 1;
  std::uint64_t pending_end = pending_start_ + pending_size_;
  if (start >= logical_size_) {
    // Appending: a gap of less than a block (the rest of the last text's block) is filled with
    // the zeros the file would read there; a larger gap is left as a hole.
    if (pending_size_ != 0 && start - pending_end >= kBlockSize) flush_pending();
    if (pending_size_ == 0) pending_start_ = start;
    append_pending_zeros(static_cast<std::size_t>(start - (pending_start_ + pending_size_)));
    append_pending(text);
    append_pending(std::string_view(&kTextEnd, 1));
    logical_size_ = end;
    if (pending_size_ >= kPendingLimit) flush_pending();
    note_text_end(end);
  } else if (pending_size_ == 0 && cache_holds(start, end)) {
    // Rewriting in place inside the cache: written back with its neighbours later.
    char* to = cache_.data() + (start - cache_start_);
    std::memcpy(to, text.data(), text.size());
    to[text.size()] = kTextEnd;
    std::size_t begin = static_cast<std::size_t>(start - cache_start_);
    std::size_t finish = begin + text.size() + 1;
    if (dirty_begin_ >= dirty_end_) {
      dirty_begin_ = begin;
      dirty_end_ = finish;
    } else {
      dirty_begin_ = std::min(dirty_begin_, begin);
      dirty_end_ = std::max(dirty_end_, finish);
    }
  } else {
    // A text runs on until its end byte and may reach the pending bytes: they go to disk first.
    flush_pending();
    drop_cache();
    std::string stored(text);
    stored.push_back(kTextEnd);
    file_.write_at(stored.data(), stored.size(), start);
    logical_size_ = std::max(logical_size_, end);
    note_text_end(end);
  }
  const void* own_end = std::memchr(text.data(), kTextEnd, text.size());
  remember_end(block,
               own_end ? static_cast<std::size_t>(static_cast<const char*>(own_end) - text.data())
                       : text.size());
}

void MemoFile::remember_end(std::uint32_t block, std::size_t end_offset) {
  known_block_ = block;
  known_end_ = end_offset;
  if (unended_block_ == block) unended_block_ = 0;
}

// A text whose end byte is still pending is whole once the pending bytes are written.
void MemoFile::note_text_end(std::uint64_t end) {
  if (pending_size_ != 0 && end > pending_start_) {
    pending_text_ends_.push_back(end);
  } else {
    whole_end_ = std::max(whole_end_, end);
  }
}

void MemoFile::flush_pending() {
  if (pending_size_ == 0) return;
  // The cache may end where the file ended on disk; the pending bytes lengthen the file.
  drop_cache();
  file_.write_at(pending_.get(), pending_size_, pending_start_);
  pending_start_ += pending_size_;
  pending_size_ = 0;
  if (!pending_text_ends_.empty()) whole_end_ = std::max(whole_end_, pending_text_ends_.back());
  pending_text_ends_.clear();
}

void MemoFile::reserve_pending(std::size_t size) {
  if (pending_ && size <= pending_capacity_) return;
  // Pages of the room never written take no memory.
  const std::size_t capacity = std::max({size, 2 * pending_capacity_, kPendingRoom});
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (pending_) std::memcpy(grown.get(), pending_.get(), pending_capacity_);
  pending_ = std::move(grown);
  pending_capacity_ = capacity;
}

void MemoFile::append_pending(std::string_view bytes) {
  reserve_pending(pending_size_ + bytes.size());
  std::memcpy(pending_.get() + pending_size_, bytes.data(), bytes.size());
  pending_size_ += bytes.size();
}

void MemoFile::append_pending_zeros(std::size_t count) {
  reserve_pending(pending_size_ + count);
  std::memset(pending_.get() + pending_size_, 0, count);
  pending_size_ += count;
}

// The pending texts that a failed write put on disk whole are kept: the pending bytes are
// written from their start on, so the file's size tells how far the write came.
void MemoFile::keep_texts_on_disk() {
  if (pending_size_ == 0) return;
  try {
    const std::uint64_t on_disk = file_.size();
    for (std::uint64_t end : pending_text_ends_) {
      if (end <= on_disk) whole_end_ = std::max(whole_end_, end);
    }
  } catch (...) {
  }
  pending_text_ends_.clear();
}

void MemoFile::flush() {
  flush_pending();
  flush_cache();
  if (next_free_dirty_) {
    char header[kNextFreeSize];
    dbf::put_u32(header, next_free_);
    file_.write_at(header, sizeof header, 0);
    next_free_dirty_ = false;
  }
}

std::uint64_t MemoFile::close_quietly() {
  if (!file_.is_open()) return whole_end_;
  file_.set_quiet();
  try {
    flush_pending();
    flush_cache();
  } catch (...) {
    // A write failed part way (a full disk): the file holds some of the texts, perhaps the last
    // one cut short.
    keep_texts_on_disk();
    lost_bytes_ = true;
  }
  bool cut = false;
  try {
    // A text cut short, or the pieces of one given up, would send a reader into bytes that end
    // nowhere: the file ends after the last whole text. Shortening a file needs no new space.
    // Only what this instance lost is cut: another instance of the file may have written on.
    if (lost_bytes_ && file_.size() > whole_end_) {
      file_.truncate(whole_end_);
      cut = true;
      next_free_dirty_ = true;
    }
  } catch (...) {
  }
  if (next_free_dirty_) {
    try {
      std::uint64_t blocks_on_disk = (file_.size() + kBlockSize - 1) / kBlockSize;
      std::uint64_t next = std::max<std::uint64_t>(next_free_, blocks_on_disk);
      if (cut) next = std::max<std::uint64_t>(blocks_on_disk, 1);
      char header[kNextFreeSize];
      dbf::put_u32(header, static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX)));
      // Four bytes over ones already on disk: this write needs no new space.
      file_.write_at(header, sizeof header, 0);
      next_free_dirty_ = false;
    } catch (...) {
    }
  }
  pending_size_ = 0;
  cache_.clear();
  dirty_begin_ = dirty_end_ = 0;
  file_ = PositionalFile();
  return whole_end_;
}

void MemoFile::close() {
  if (!file_.is_open()) return;
  flush();
  file_.close();
}

void MemoFile::begin_text() {
  text_block_ = std::max<std::uint32_t>(next_free_, 1);
  text_length_ = 0;
  text_has_own_end_ = false;
  size_before_text_ = logical_size_;
}

// The room follows the pending bytes where the piece will lie, after the zeros that fill the rest
// of the last text's block. When the pending bytes must be written first (a gap of a block or
// more, or a piece that would take them past their limit), the piece is moved to the front
// afterwards: at most once per window of pending bytes.
char* MemoFile::text_room(std::size_t most) {
  const std::uint64_t start = block_offset(text_block_) + text_length_;
  room_is_pending_ = start >= logical_size_;
  if (!room_is_pending_) {
    room_outside_.resize(std::max<std::size_t>(most, 1));
    return room_outside_.data();
  }
  room_at_ = 0;
  if (pending_size_ != 0) {
    const std::uint64_t gap = start - (pending_start_ + pending_size_);
    room_at_ = pending_size_ + (gap < kBlockSize ? static_cast<std::size_t>(gap) : 0);
  }
  reserve_pending(room_at_ + std::max<std::size_t>(most, 1));
  return pending_.get() + room_at_;
}

void MemoFile::extend_text(std::size_t length) {
  if (length == 0) return;
  const std::uint64_t start = block_offset(text_block_) + text_length_;
  if (!room_is_pending_) {
    note_own_end(room_outside_.data(), length);
    append_bytes(start, std::string_view(room_outside_.data(), length));
    text_length_ += length;
    return;
  }
  note_own_end(pending_.get() + room_at_, length);
  if (pending_size_ != 0) {
    const std::uint64_t gap = start - (pending_start_ + pending_size_);
    if (gap >= kBlockSize || pending_size_ + length > kPendingLimit) {
      flush_pending();
      std::memmove(pending_.get(), pending_.get() + room_at_, length);
      room_at_ = 0;
    } else {
      std::memset(pending_.get() + pending_size_, 0, static_cast<std::size_t>(gap));
    }
  }
  if (pending_size_ == 0) pending_start_ = start;
  pending_size_ = room_at_ + length;
  logical_size_ = start + length;
  text_length_ += length;
  if (pending_size_ >= kPendingLimit) flush_pending();
}

void MemoFile::note_own_end(const char* bytes, std::size_t length) {
  if (text_has_own_end_) return;
  if (const void* end = std::memchr(bytes, kTextEnd, length)) {
    text_has_own_end_ = true;
    text_own_end_ = text_length_ + static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
  }
}

std::uint32_t MemoFile::finish_text() {
  if (text_length_ == 0) return 0;
  const std::uint64_t end = block_offset(text_block_) + text_length_ + 1;
  append_bytes(end - 1, std::string_view(&kTextEnd, 1));
  note_text_end(end);
  std::uint64_t next = text_block_ + text_length_ / kBlockSize + 1;
  next_free_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
  next_free_dirty_ = true;
  remember_end(text_block_,
               static_cast<std::size_t>(text_has_own_end_ ? text_own_end_ : text_length_));
  return text_block_;
}

void MemoFile::abandon_text() {
  if (text_length_ == 0) return;
  if (pending_size_ != 0 && pending_start_ <= size_before_text_) {
    // Every byte of the text is still pending: it is forgotten before it reaches the disk.
    pending_size_ = static_cast<std::size_t>(size_before_text_ - pending_start_);
  } else {
    flush_pending();
    drop_cache();
    file_.truncate(size_before_text_);
  }
  logical_size_ = size_before_text_;
  text_length_ = 0;
}

void MemoFile::forget_text() {
  if (text_length_ == 0) return;
  if (pending_size_ != 0 && pending_start_ <= size_before_text_) {
    pending_size_ = static_cast<std::size_t>(size_before_text_ - pending_start_);
  } else {
    // What of the text reached the disk lies past the last whole text: close_quietly cuts it off.
    pending_size_ = 0;
    lost_bytes_ = true;
  }
  logical_size_ = size_before_text_;
  text_length_ = 0;
}

// Bytes that lengthen the file go to the pending bytes, written in large pieces; anything else
// (a file whose next free block lies inside it) is written where it belongs at once.
void MemoFile::append_bytes(std::uint64_t start, std::string_view bytes) {
  if (start >= logical_size_) {
    std::uint64_t pending_end = pending_start_ + pending_size_;
    bool would_outgrow = pending_size_ + bytes.size() > kPendingLimit;
    if (pending_size_ != 0 && (start - pending_end >= kBlockSize || would_outgrow)) flush_pending();
    if (pending_size_ == 0) pending_start_ = start;
    append_pending_zeros(static_cast<std::size_t>(start - (pending_start_ + pending_size_)));
    append_pending(bytes);
    logical_size_ = start + bytes.size();
    if (pending_size_ >= kPendingLimit) flush_pending();
    return;
  }
  flush_pending();
  drop_cache();
  file_.write_at(bytes.data(), bytes.size(), start);
  logical_size_ = std::max<std::uint64_t>(logical_size_, start + bytes.size());
}

}  // namespace lexomat
