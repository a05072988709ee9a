// The memo file (.dbt) beside a table with memo fields: texts kept in blocks of 512 bytes.
//
// Block k starts at byte 512 x k. Bytes 0-3 of block 0 hold the next free block (u32, little
// endian); a new memo file is exactly these four bytes, holding 1. A text occupies consecutive
// blocks from its first one: its bytes, then ONE end byte 0x1A. Blocks a text leaves are never
// used again, and the bytes after an end byte are left as the file held them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/positional_file.h"

namespace lexomat {

class MemoFile {
 public:
  static constexpr std::size_t kBlockSize = 512;
  static constexpr char kTextEnd = 0x1A;
  static constexpr std::size_t kNextFreeSize = 4;
  // A reader searches this many blocks for the end byte (1,999,872 bytes).
  static constexpr std::size_t kReadLimitBlocks = 3906;
  static constexpr std::size_t kReadLimit = kReadLimitBlocks * kBlockSize;
  // The heap a memo file works in: appended texts wait in a room and are written kPendingLimit
  // bytes at a time; the room starts with that much and a whole piece of a text beyond it (a file
  // is read in 1 MiB pieces), so that it seldom grows. A text is read from disk in chunks that
  // double up to kReadChunk.
  static constexpr std::size_t kPendingLimit = 1 << 20;
  static constexpr std::size_t kPendingRoom = kPendingLimit + (1 << 20) + 1 + 2 * kBlockSize;
  static constexpr std::size_t kReadChunk = 1 << 20;

  // Creates the memo file empty (replacing one of that name): the four header bytes 01 00 00 00.
  static MemoFile create(const std::string& name);
  static MemoFile open(const std::string& name);

  MemoFile(MemoFile&&) noexcept = default;
  MemoFile& operator=(MemoFile&&) noexcept = default;
  // Closes quietly (see close_quietly).
  ~MemoFile();

  // Adds to the end of `text` the text whose first block is `block`: its bytes up to the first
  // end byte or the end of the file; nothing for a block past the end. False, with `text` as it
  // was, when the first kReadLimit bytes hold no end byte.
  bool read_into(std::uint32_t block, std::string& text);

  // Stores `text` for a record whose text starts at `old_block` (0: the record has none) and
  // returns the block it now starts at. The old blocks are rewritten in place while the text and
  // its end byte fit them (up to the block that holds the old first end byte, however far on,
  // beyond the read limit too); otherwise the text goes to new blocks at the end. An empty text
  // for a record without one writes nothing: 0.
  std::uint32_t write(std::uint32_t old_block, std::string_view text);

  // Writes the pending texts and the next-free block; reports a failure.
  void flush();
  void close();
  // The path of an aborted run, which reports nothing: writes what it still can. When a text
  // did not reach the disk whole (a full disk), the file is cut after the last text that did,
  // with the next-free block just past it. Returns where the whole texts end: a text whose first
  // block starts below it is whole on disk.
  std::uint64_t close_quietly();
  // Where the texts that are whole on disk end: every text whose first block starts below it.
  std::uint64_t whole_end() const { return whole_end_; }
  static std::uint64_t block_offset(std::uint32_t block) {
    return static_cast<std::uint64_t>(block) * kBlockSize;
  }

  // A new text given in pieces, for a record that has none yet, so that a text need not be held
  // whole: it goes to new blocks at the end of the file, exactly as write(0, whole text) would
  // put it. Between begin_text and finish_text or abandon_text no other text is read or written.
  void begin_text();
  // Room for at most `most` further bytes of the text, where the caller writes them before
  // extend_text takes the first `length` of them. The room lies in the bytes
  // still to be written, so that a piece read into it reaches the disk without being moved; it
  // is valid until the next call on the memo file.
  char* text_room(std::size_t most);
  void extend_text(std::size_t length);
  // Writes the end byte and the next-free block; returns the text's first block, or 0 for an
  // empty text, which writes nothing.
  std::uint32_t finish_text();
  // Takes back what the pieces wrote: the file is as it was before begin_text.
  void abandon_text();
  // The same on the way out of an aborted run: nothing is written (a write that failed once
  // would fail again, and its error is not to be shown twice); the file is cut back when it
  // closes.
  void forget_text();

 private:
  explicit MemoFile(PositionalFile file) : file_(std::move(file)) {}
  bool fits_in_place(std::uint32_t block, std::size_t stored_length);
  void write_text(std::uint32_t block, std::string_view text);
  void flush_pending();
  void remember_end(std::uint32_t block, std::size_t end_offset);
  // The cache of bytes already on disk.
  bool cache_holds(std::uint64_t start, std::uint64_t end) const;
  void load_cache(std::uint64_t start);
  void flush_cache();
  void drop_cache();
  // Whether the cache holds the text to its end; it is then added to `text`.
  bool read_from_cache(std::uint64_t start, std::uint32_t block, std::string& text);
  bool read_in_chunks(std::uint64_t start, std::uint32_t block, std::string& text);
  // Where the search for a text's end byte on disk stopped.
  struct EndSearch {
    enum Outcome { found, file_end, past_limit } outcome;
    std::size_t end_offset = 0;  // from the text's start, when found
  };
  // Reads the file from `start` in growing chunks until the end byte, the end of the file or
  // `limit` bytes. With `text`, what precedes the end byte (or all that was read) is kept in it.
  EndSearch search_end_on_disk(std::uint64_t start, std::size_t limit, std::string* text);

  PositionalFile file_;
  std::uint32_t next_free_ = 1;
  bool next_free_dirty_ = false;
  // Appended texts not yet written: the bytes of the file from pending_start_ on, which is where
  // the file ends on disk (a hole below it reads as zeros). Beyond its size the buffer holds the
  // room handed out for the next piece of a text.
  std::unique_ptr<char[]> pending_;
  std::size_t pending_size_ = 0;
  std::size_t pending_capacity_ = 0;
  std::uint64_t pending_start_ = 0;
  void reserve_pending(std::size_t size);
  void append_pending(std::string_view bytes);
  void append_pending_zeros(std::size_t count);
  std::uint64_t logical_size_ = 0;
  // The end of the last text whose bytes all reached the disk, and the ends of the texts in the
  // pending bytes (at most one per block of them).
  std::uint64_t whole_end_ = 0;
  std::vector<std::uint64_t> pending_text_ends_;
  // Bytes past the last whole text reached the disk: a text cut short or given up.
  bool lost_bytes_ = false;
  void note_text_end(std::uint64_t end);
  void keep_texts_on_disk();
  // A window of the bytes on disk below pending_start_, read in one piece and written back in
  // one piece: the texts of a table are read and rewritten in record order, one after another.
  std::string cache_;
  std::uint64_t cache_start_ = 0;
  std::size_t dirty_begin_ = 0;  // the changed bytes of the cache, relative to cache_start_
  std::size_t dirty_end_ = 0;
  // Where the end byte of the text last read or written lies, so that rewriting that text in
  // place need not search for it again.
  std::uint32_t known_block_ = 0;
  std::size_t known_end_ = 0;
  // A text whose first kReadLimit bytes were read and hold no end byte: the search for its end
  // byte goes on from there.
  std::uint32_t unended_block_ = 0;

  // The text being given in pieces.
  void append_bytes(std::uint64_t start, std::string_view bytes);
  void note_own_end(const char* bytes, std::size_t length);
  std::uint32_t text_block_ = 0;
  std::uint64_t text_length_ = 0;
  std::uint64_t text_own_end_ = 0;  // where the text's own first end byte lies, if it has one
  bool text_has_own_end_ = false;
  std::uint64_t size_before_text_ = 0;
  // Where the room for its next piece lies: in the pending bytes from room_at_ on, or, for a text
  // that does not lengthen the file, in room_outside_.
  std::size_t room_at_ = 0;
  bool room_is_pending_ = true;
  std::string room_outside_;
};

}  // namespace lexomat
