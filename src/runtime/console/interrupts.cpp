#include "runtime/console/interrupts.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <csignal>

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

// The signal that asked the run to stop, 0 while none did. Written by the handler.
volatile std::sig_atomic_t pending_signal = 0;
// The signal the run ended by, once noticed.
int noticed_signal = 0;

// Copied into by the terminal before any handler can run, read only by the handler.
termios terminal_settings;
volatile std::sig_atomic_t terminal_settings_valid = 0;

KeyboardPoll keyboard_poll = nullptr;
timespec last_poll{};

extern "C" void note_signal(int signal_number) {
  if (pending_signal != 0) {
    // Only async-signal-safe calls here.
    if (terminal_settings_valid) {
      ::tcflush(STDIN_FILENO, TCIFLUSH);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_settings);
    }
    ::_exit(kSignalExitBase + signal_number);
  }
  pending_signal = signal_number;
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
  // No SA_RESTART: a read that waits for the user returns, so that the signal is noticed.
  for (int signal_number : kHandledSignals) {
    if (::sigaction(signal_number, &action, nullptr) != 0) return false;
  }
  return true;
}

void check_interrupt() {
  if (pending_signal == 0 && keyboard_poll != nullptr && keyboard_due() && keyboard_poll()) {
    request_interrupt();
  }
  check_signal();
}

void check_signal() {
  if (pending_signal == 0) return;
  noticed_signal = pending_signal;
  pending_signal = 0;
  throw RunInterrupted{};
}

bool interrupt_pending() { return pending_signal != 0; }

void request_interrupt() {
  if (pending_signal == 0) pending_signal = kInterruptSignal;
}

int interrupted_exit_status() {
  return kSignalExitBase + (noticed_signal == 0 ? kInterruptSignal : noticed_signal);
}

void set_keyboard_poll(KeyboardPoll poll) { keyboard_poll = poll; }

void set_terminal_to_restore(const termios* settings) {
  terminal_settings_valid = 0;
  if (settings == nullptr) return;
  terminal_settings = *settings;
  terminal_settings_valid = 1;
}

}  // namespace lexomat
