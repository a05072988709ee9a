// How a run is interrupted: SIGINT, SIGTERM and SIGHUP, and the interrupt keys read from the
// terminal while the stages work. A signal only sets a flag; the run notices it in
// check_interrupt() and unwinds with RunInterrupted, so that every open table and file is closed.
#pragma once

namespace lexomat {

// Ignores SIGPIPE and SIGXFSZ and routes SIGINT, SIGTERM and SIGHUP to the interrupt flag, except
// those this process was started with ignored (nohup, a background job): they stay ignored. The
// first signal sets the flag; a repeated one, or another of them, leaves it as it is, so that the
// run still closes its tables and ends with the status of the first. False, with errno set, when
// the system refused one of them: a run that an interrupt would cut off mid-write must not start.
bool install_interrupt_handlers();

// Throws RunInterrupted once a signal or an interrupt key has arrived, the first time it is
// called after that and never again: the unwinding it starts closes the tables undisturbed. Long
// loops, the runtime's own over records and bytes among them, call this between units of work; it
// is cheap enough to call per record.
void check_interrupt();

// check_interrupt() without looking at the keyboard, for the screen's own reads: the keys there
// are the answer being read.
void check_signal();

// Whether a signal or interrupt key has arrived; a read that a signal cut short gives up instead
// of waiting on when this holds.
bool interrupt_pending();

// Records a keyboard interrupt (Ctrl-C, Alt-C, Ctrl-Alt-C read as keys), unless a signal came
// first.
void request_interrupt();

// The exit status of a run that a signal or an interrupt key reached, whenever it arrived before
// the end: 130 for SIGINT and the interrupt keys, 128 + n for another signal n; 0 when none did.
int interrupted_exit_status();

// A source of interrupt keys that check_interrupt() polls every few milliseconds while the
// stages work: the terminal installs one. It returns true when an interrupt key was typed.
using KeyboardPoll = bool (*)();
void set_keyboard_poll(KeyboardPoll poll);

}  // namespace lexomat
