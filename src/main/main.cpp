// Start-up: the console for this process, the error box as the runtime's error handler, and the
// exit status of the run. Every way a run ends goes through the unwinding that closes its tables.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "main/lexomat.h"
#include "runtime/console.h"
#include "runtime/directory_lock.h"
#include "runtime/error_box.h"
#include "runtime/interrupts.h"
#include "runtime/runtime_error.h"
#include "runtime/standard_output.h"

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitOutputLost = 1;
constexpr int kExitAborted = 2;
// Stands for the status of the signal or key that interrupted the run until the run has ended.
constexpr int kExitInterrupted = -1;
constexpr int kExitInterruptKey = 130;

// The stages allocate and free record windows and texts of megabytes one after another; kept on
// the heap, their pages are reused instead of being mapped and zeroed afresh every time. Blocks up
// to the largest window come from the heap, and that much freed heap is kept for the next stage.
constexpr int kLargestHeapBlock = 64 << 20;
constexpr int kHeapKeptFree = 128 << 20;

// About the most heap a run holds at once (its record windows, memo buffers and texts).
constexpr std::size_t kHeapMappedAtStart = 5 << 20;

// Maps the heap the stages will use in one call. A page touched for the first time costs a fault,
// and on virtual machines a fault can cost ten times what mapping the page in bulk does: the
// stages would otherwise take a thousand faults, one page of fresh heap at a time. The block goes
// back to the heap mapped, and the threshold above keeps it there for the stages to reuse. Where
// the kernel cannot map in advance, the pages are mapped as they are touched, as before.
void map_heap_in_advance() {
#ifdef MADV_POPULATE_WRITE
  void* block = std::malloc(kHeapMappedAtStart);
  if (block == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + kHeapMappedAtStart) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  std::free(block);
#endif
}

// An error the program did not foresee still ends the run as an abort does: the tables are
// closed on the way out, and stderr names what happened.
void report_unexpected(const std::string& what) {
  std::cerr << "lexomat: the run was aborted: " << what << std::endl;
}

}  // namespace

int main() {
  if (!lexomat::install_interrupt_handlers()) {
    report_unexpected(std::string("the signal handlers cannot be installed: ") +
                      std::strerror(errno));
    return kExitAborted;
  }
  if (!lexomat::take_working_directory()) return kExitAborted;  // another run works here
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptFree);
  map_heap_in_advance();

  std::unique_ptr<lexomat::Screen> screen = lexomat::make_process_screen();
  lexomat::Console console(*screen);
  lexomat::install_console(&console);
  lexomat::ErrorBox error_box(*screen);
  lexomat::install_error_handler(&error_box);

  int status = kExitCompleted;
  try {
    lexomat::lexomat();
  } catch (const lexomat::RunAborted&) {
    status = kExitAborted;
  } catch (const lexomat::RunInterrupted&) {
    status = kExitInterrupted;
  } catch (const std::bad_alloc&) {
    report_unexpected("out of memory (std::bad_alloc)");
    status = kExitAborted;
  } catch (const std::exception& error) {
    report_unexpected(error.what());
    status = kExitAborted;
  } catch (...) {
    report_unexpected("an unknown exception");
    status = kExitAborted;
  }
  // The copy files still open (the Pajek file among them) are closed with nothing added.
  try {
    console.close_files();
  } catch (...) {
    if (status == kExitCompleted) status = kExitAborted;
  }
  if (status == kExitCompleted) {
    screen->flush();
  } else {
    screen->end_abruptly(status == kExitAborted);
  }
  lexomat::install_error_handler(nullptr);
  lexomat::install_console(nullptr);
  screen.reset();
  const std::string output_failure = lexomat::standard_output_failure();
  if (!output_failure.empty()) {
    std::cerr << "lexomat: the screen output was lost: " << output_failure << std::endl;
    if (status == kExitCompleted) status = kExitOutputLost;
  }
  // A signal that came after the last look, while the last files were written, still says that
  // the process was asked to stop; it ends as an interrupted run, its files complete.
  const int signalled = lexomat::interrupted_exit_status();
  if (status == kExitInterrupted) {
    status = signalled != 0 ? signalled : kExitInterruptKey;
  } else if (status != kExitAborted && signalled != 0) {
    status = signalled;
  }
  return status;
}
