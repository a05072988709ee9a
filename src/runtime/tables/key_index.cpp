#include "runtime/tables/key_index.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/console/interrupts.h"
#include "runtime/tables/dbf_format.h"

namespace lexomat {
namespace {

// Runs merged at once, each through its own buffer; more runs are merged in several passes.
constexpr std::size_t kMergeFanIn = 32;
constexpr std::size_t kMergeBufferBytes = 256 << 10;
constexpr std::size_t kOutputBufferBytes = 1 << 20;
// The index file is read back a window of entries at a time.
constexpr std::size_t kWindowBytes = 64 << 10;
// About a millisecond of sorting.
constexpr std::uint32_t kComparisonsPerPoll = 1 << 16;

// An entry is laid out as in the index file: the record number, then the key.
struct EntryOrder {
  std::size_t key_length;
  bool operator()(const char* a, const char* b) const {
    int by_key = std::memcmp(a + KeyIndex::kRecordNumberSize, b + KeyIndex::kRecordNumberSize,
                             key_length);  // memcmp compares as unsigned char
    if (by_key != 0) return by_key < 0;
    return dbf::get_u32(a) < dbf::get_u32(b);
  }
};

struct Run {
  std::uint64_t offset;  // in the temporary file
  std::uint64_t count;
};

// Entries written one after another from an offset on, in large pieces.
class EntryWriter {
 public:
  EntryWriter(PositionalFile& file, std::uint64_t offset) : file_(file), offset_(offset) {}
  void put(const char* entry, std::size_t size) {
    buffer_.append(entry, size);
    if (buffer_.size() >= kOutputBufferBytes) flush();
  }
  void flush() {
    if (buffer_.empty()) return;
    // A merge of any length hears an interrupt here, once per piece written.
    check_interrupt();
    file_.write_at(buffer_.data(), buffer_.size(), offset_);
    offset_ += buffer_.size();
    buffer_.clear();
  }
  std::uint64_t offset() const { return offset_ + buffer_.size(); }

 private:
  PositionalFile& file_;
  std::uint64_t offset_;
  std::string buffer_;
};

// One sorted run read back a buffer at a time.
class RunReader {
 public:
  RunReader(PositionalFile& file, Run run, std::size_t entry_size, std::size_t buffer_bytes)
      : file_(&file),
        next_offset_(run.offset),
        left_(run.count),
        entry_size_(entry_size),
        capacity_(std::max<std::size_t>(1, buffer_bytes / entry_size)) {
    refill();
  }
  bool done() const { return at_ == count_; }
  const char* current() const { return buffer_.data() + at_ * entry_size_; }
  void advance() {
    if (++at_ == count_) refill();
  }

 private:
  void refill() {
    count_ = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, left_));
    at_ = 0;
    buffer_.resize(count_ * entry_size_);
    file_->read_at(buffer_.data(), buffer_.size(), next_offset_);
    next_offset_ += buffer_.size();
    left_ -= count_;
  }

  PositionalFile* file_;
  std::uint64_t next_offset_;
  std::uint64_t left_;
  std::size_t entry_size_;
  std::size_t capacity_;
  std::string buffer_;
  std::size_t count_ = 0;
  std::size_t at_ = 0;
};

void merge_runs(PositionalFile& file, const std::vector<Run>& runs, std::size_t entry_size,
                EntryOrder order, EntryWriter& out) {
  std::vector<RunReader> readers;
  readers.reserve(runs.size());
  for (const Run& run : runs) {
    readers.emplace_back(file, run, entry_size, kMergeBufferBytes);
    if (readers.back().done()) readers.pop_back();
  }
  // A heap of the readers by their current entry, the least on top.
  auto later = [&](std::size_t a, std::size_t b) {
    return order(readers[b].current(), readers[a].current());
  };
  std::vector<std::size_t> heap(readers.size());
  std::iota(heap.begin(), heap.end(), std::size_t{0});
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    RunReader& least = readers[heap.back()];
    out.put(least.current(), entry_size);
    least.advance();
    if (least.done()) {
      heap.pop_back();
    } else {
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  out.flush();
}

// Sorts the entries held in `entries` (in record order) and hands them to `out`.
void write_sorted(const std::string& entries, std::size_t entry_size, EntryOrder order,
                  EntryWriter& out) {
  std::vector<const char*> sorted(entries.size() / entry_size);
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = entries.data() + i * entry_size;
  // A run takes a good part of a second to sort on a busy machine: it hears an interrupt every
  // so many comparisons.
  std::uint32_t until_poll = 0;
  std::sort(sorted.begin(), sorted.end(), [&](const char* a, const char* b) {
    if (until_poll-- == 0) {
      until_poll = kComparisonsPerPoll;
      check_interrupt();
    }
    return order(a, b);
  });
  for (const char* entry : sorted) out.put(entry, entry_size);
  out.flush();
}

}  // namespace

KeyIndex::KeyIndex(PositionalFile file, int key_field, std::size_t key_length, std::uint32_t count)
    : file_(std::move(file)),
      key_field_(key_field),
      key_length_(key_length),
      entry_size_(kRecordNumberSize + key_length),
      count_(count) {}

KeyIndex KeyIndex::build(const std::string& file_name, int key_field, std::size_t key_length,
                         std::uint32_t count,
                         const std::function<std::string_view(std::uint32_t record)>& key_of,
                         std::size_t run_bytes) {
  PositionalFile index_file = PositionalFile::create(file_name);
  try {
    write_entries(index_file, key_length, key_field, count, key_of, run_bytes);
  } catch (...) {
    // A run that ends while the index is made (a full disk, an interrupt) leaves no index whose
    // header counts entries it does not hold.
    index_file = PositionalFile();
    ::unlink(file_name.c_str());
    throw;
  }
  return KeyIndex(std::move(index_file), key_field, key_length, count);
}

void KeyIndex::write_entries(PositionalFile& index_file, std::size_t key_length, int key_field,
                             std::uint32_t count,
                             const std::function<std::string_view(std::uint32_t record)>& key_of,
                             std::size_t run_bytes) {
  char header[kFileHeaderSize] = {};
  std::memcpy(header, kMagic.data(), kMagic.size());
  dbf::put_u32(header + kKeyLengthAt, static_cast<std::uint32_t>(key_length));
  dbf::put_u32(header + kKeyFieldAt, static_cast<std::uint32_t>(key_field));
  dbf::put_u32(header + kCountAt, count);
  index_file.write_at(header, sizeof header, 0);
  EntryWriter index_out(index_file, kFileHeaderSize);

  const std::size_t entry_size = kRecordNumberSize + key_length;
  const EntryOrder order{key_length};
  const std::size_t run_capacity = std::max<std::size_t>(1, run_bytes / entry_size);
  std::string entries;
  std::vector<Run> runs;
  std::optional<PositionalFile> temporary;
  std::optional<EntryWriter> runs_out;
  for (std::uint32_t record = 1; record <= count; ++record) {
    char number[kRecordNumberSize];
    dbf::put_u32(number, record);
    entries.append(number, sizeof number);
    std::string_view key = key_of(record);
    entries.append(key.substr(0, key_length));
    entries.append(key_length - std::min(key_length, key.size()), ' ');
    bool last = record == count;
    if (entries.size() / entry_size < run_capacity && !last) continue;
    if (last && runs.empty()) break;  // everything fits one run: sorted straight into the index
    if (!temporary) {
      temporary = PositionalFile::unnamed();
      runs_out.emplace(*temporary, 0);
    }
    const std::uint64_t start = runs_out->offset();
    write_sorted(entries, entry_size, order, *runs_out);
    runs.push_back({start, entries.size() / entry_size});
    entries.clear();
  }

  if (runs.empty()) {
    write_sorted(entries, entry_size, order, index_out);
  } else {
    // Merge passes until few enough runs are left to merge into the index in one go; each pass
    // appends its merged runs behind the runs it reads.
    while (runs.size() > kMergeFanIn) {
      std::vector<Run> merged;
      for (std::size_t first = 0; first < runs.size(); first += kMergeFanIn) {
        std::vector<Run> group(
            runs.begin() + static_cast<std::ptrdiff_t>(first),
            runs.begin() + static_cast<std::ptrdiff_t>(std::min(runs.size(), first + kMergeFanIn)));
        const std::uint64_t start = runs_out->offset();
        std::uint64_t entries_in_group = 0;
        for (const Run& run : group) entries_in_group += run.count;
        merge_runs(*temporary, group, entry_size, order, *runs_out);
        merged.push_back({start, entries_in_group});
      }
      runs = std::move(merged);
    }
    merge_runs(*temporary, runs, entry_size, order, index_out);
  }
}

std::uint64_t KeyIndex::entry_offset(std::uint32_t position) const {
  return kFileHeaderSize + static_cast<std::uint64_t>(position) * entry_size_;
}

std::uint32_t KeyIndex::record_at(std::uint32_t position) {
  if (position < window_first_ || position - window_first_ >= window_count_) {
    const std::size_t capacity = std::max<std::size_t>(1, kWindowBytes / entry_size_);
    window_count_ =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity, count_ - position));
    window_first_ = position;
    window_.resize(window_count_ * entry_size_);
    file_.read_at(window_.data(), window_.size(), entry_offset(position));
  }
  return dbf::get_u32(window_.data() + (position - window_first_) * entry_size_);
}

std::uint32_t KeyIndex::position_of(std::uint32_t record, std::string_view key) {
  // The entries are sorted by key, then record number: the record's own entry is the first one
  // not below (key, record).
  std::string wanted(entry_size_, ' ');
  dbf::put_u32(wanted.data(), record);
  wanted.replace(kRecordNumberSize, std::min(key.size(), key_length_), key.substr(0, key_length_));
  const EntryOrder order{key_length_};
  std::string entry(entry_size_, '\0');
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    std::uint32_t middle = low + (high - low) / 2;
    file_.read_at(entry.data(), entry.size(), entry_offset(middle));
    if (order(entry.data(), wanted.data())) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace lexomat
