// Start-up: the console for this process, the error box as the runtime's error handler, and the
// exit status of the run. Every way a run ends goes through the unwinding that closes its tables.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "main/command_line.h"
#include "main/lexomat.h"
#include "runtime/console/console.h"
#include "runtime/console/error_box.h"
#include "runtime/console/interrupts.h"
#include "runtime/console/standard_output.h"
#include "runtime/files/directory_lock.h"
#include "runtime/heap_reuse.h"
#include "runtime/runtime_error.h"

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitOutputLost = 1;
constexpr int kExitAborted = 2;
// Stands for the status of the signal or key that interrupted the run until the run has ended.
constexpr int kExitInterrupted = -1;
constexpr int kExitInterruptKey = 130;

// An error the program did not foresee still ends the run as an abort does: the tables are
// closed on the way out, and stderr names what happened.
void report_unexpected(const std::string& what) {
  std::cerr << "lexomat: the run was aborted: " << what << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: an argument is answered without touching a file.
  const std::span<const char* const> arguments =
      argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
               : std::span<const char* const>();
  if (const auto answered = lexomat::answer_command_line(arguments, std::cout, std::cerr)) {
    return *answered;
  }
  if (!lexomat::install_interrupt_handlers()) {
    report_unexpected(std::string("the signal handlers cannot be installed: ") +
                      std::strerror(errno));
    return kExitAborted;
  }
  // Refused when another run works here or the directory cannot be locked: the reason is shown.
  if (!lexomat::take_working_directory()) return kExitAborted;
  lexomat::prepare_heap_for_stages();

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
