#include "runtime/console/interrupts.h"

#include <signal.h>
#include <time.h>

#include <csignal>
#include <exception>

#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

constexpr int kSignalExitBase = 128;
constexpr int kInterruptSignal = SIGINT;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A closed standard output and a write past the file-size limit must fail and be reported, not
// kill the process.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
// The keyboard is read no more often than this while the stages work: often enough that an
// interrupt key is noticed at once, rarely enough that a loop calling per record does not slow.
constexpr long kKeyboardPollNanoseconds = 20'000'000;

// The first signal that asked the run to stop, 0 while none did. Written by the handler and, for
// an interrupt key, by the run; never cleared, so that the status is that of the first.
volatile std::sig_atomic_t first_signal = 0;
// Whether the run has been told (RunInterrupted thrown): it is told once.
bool run_told = false;

KeyboardPoll keyboard_poll = nullptr;
timespec last_poll{};

// Async-signal-safe: one test and one store of a sig_atomic_t. The handled signals are blocked
// while it runs, so two of them cannot both find the flag clear.
extern "C" void note_signal(int signal_number) {
  if (first_signal == 0) first_signal = signal_number;
}

bool keyboard_due() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  long elapsed =
      (now.tv_sec - last_poll.tv_sec) * 1'000'000'000L + (now.tv_nsec - last_poll.tv_nsec);
  if (elapsed < kKeyboardPollNanoseconds) return false;
  last_poll = now;
  return true;
}

bool started_ignored(int signal_number, bool& ignored) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return false;
  // A started process holds no handler of its own: a disposition is either default or ignore.
  ignored = current.sa_handler == SIG_IGN;
  return true;
}

}  // namespace

bool install_interrupt_handlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal_number : kIgnoredSignals) {
    if (::sigaction(signal_number, &ignore, nullptr) != 0) return false;
  }
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kHandledSignals) sigaddset(&action.sa_mask, signal_number);
  // No SA_RESTART: a read that waits for the user returns, so that the signal is noticed.
  for (int signal_number : kHandledSignals) {
    bool ignored = false;
    if (!started_ignored(signal_number, ignored)) return false;
    if (ignored) continue;
    if (::sigaction(signal_number, &action, nullptr) != 0) return false;
  }
  return true;
}

void check_interrupt() {
  if (first_signal == 0 && keyboard_poll != nullptr && keyboard_due() && keyboard_poll()) {
    request_interrupt();
  }
  check_signal();
}

void check_signal() {
  if (first_signal == 0 || run_told) return;
  // A loop polling while an unwinding closes the tables must not start a second one.
  if (std::uncaught_exceptions() > 0) return;
  run_told = true;
  throw RunInterrupted{};
}

bool interrupt_pending() { return first_signal != 0; }

void request_interrupt() {
  if (first_signal == 0) first_signal = kInterruptSignal;
}

int interrupted_exit_status() { return first_signal == 0 ? 0 : kSignalExitBase + first_signal; }

void set_keyboard_poll(KeyboardPoll poll) { keyboard_poll = poll; }

}  // namespace lexomat
