// Start-up: the console for this process, the error box as the runtime's error handler, and the
// exit status of the run.
#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "main/lexomat.h"
#include "runtime/console.h"
#include "runtime/directory_lock.h"
#include "runtime/runtime_error.h"

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitAborted = 2;
constexpr int kExitInterrupted = 130;

}  // namespace

int main() {
  if (!lexomat::take_working_directory()) return kExitAborted;  // another run works here
  // Past a file-size limit a write must fail and be reported, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // The stages allocate and free record windows and texts of megabytes one after another; kept
  // on the heap, their pages are reused instead of being mapped and zeroed afresh every time.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);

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
  }
  // The copy files still open (the Pajek file among them) are closed with nothing added.
  try {
    console.close_files();
  } catch (...) {
    if (status == kExitCompleted) status = kExitAborted;
  }
  screen->flush();
  lexomat::install_error_handler(nullptr);
  lexomat::install_console(nullptr);
  return status;
}
