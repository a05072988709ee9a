#include "runtime/heap_reuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/tables/memo_file.h"
#include "runtime/tables/record_window.h"

namespace lexomat {
namespace {

// The most the stages hold at once: the normaliser reads each text (a read chunk) from the
// document table (its record window) and appends it again (the pending room). The other stages
// hold one or two record windows.
constexpr std::size_t kHeldAtOnce =
    MemoFile::kPendingRoom + MemoFile::kReadChunk + RecordWindow::kWindowBytes;

// Blocks up to twice that come from the heap rather than a mapping of their own: a block freed
// and one of the same size taken again need not fall in the same place.
constexpr int kLargestHeapBlock = static_cast<int>(2 * kHeldAtOnce);
// Freed heap is never given back while the run lasts: the next stage takes it again, and the
// heap stays within what it held at its peak.
constexpr int kNeverTrim = -1;

// Maps what the stages hold at once in one call. On virtual machines a page fault can cost ten
// times what mapping the page in bulk does, and the stages would otherwise take a thousand of them.
void map_heap_in_advance() {
#ifdef MADV_POPULATE_WRITE
  void* block = std::malloc(kHeldAtOnce);
  if (block == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + kHeldAtOnce) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  std::free(block);
#endif
}

}  // namespace

void prepare_heap_for_stages() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kNeverTrim);
  map_heap_in_advance();
}

}  // namespace lexomat
