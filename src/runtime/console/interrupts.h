// How a run is interrupted: SIGINT, SIGTERM and SIGHUP, and the interrupt keys read from the
// terminal while the stages work. A signal only sets a flag; the run notices it in
// check_interrupt() and unwinds with RunInterrupted, so that every open table and file is closed.
#pragma once

#include <termios.h>

namespace lexomat {

// Ignores SIGPIPE and SIGXFSZ and routes SIGINT, SIGTERM and SIGHUP to the interrupt flag. A
// second signal that arrives before the run noticed the first ends the process at once (a run
// stuck somewhere that does not look must not ignore the user). False, with errno set, when the
// system refused one of them: a run that an interrupt would cut off mid-write must not start.
bool install_interrupt_handlers();

// Throws RunInterrupted once a signal or an interrupt key has arrived. Long loops call this
// between units of work; it is cheap enough to call per record.
void check_interrupt();

// check_interrupt() without looking at the keyboard, for the screen's own reads: the keys there
// are the answer being read.
void check_signal();

// Whether a signal or interrupt key is waiting to be noticed; a read that a signal cut short
// gives up instead of waiting on when this holds.
bool interrupt_pending();

// Records a keyboard interrupt (Ctrl-C, Alt-C, Ctrl-Alt-C read as keys) for check_interrupt().
void request_interrupt();

// The exit status of an interrupted run: 130 for SIGINT and the interrupt keys, 128 + n for
// another signal n.
int interrupted_exit_status();

// A source of interrupt keys that check_interrupt() polls every few milliseconds while the
// stages work: the terminal installs one. It returns true when an interrupt key was typed.
using KeyboardPoll = bool (*)();
void set_keyboard_poll(KeyboardPoll poll);

// The terminal settings to put back if the process has to end at once (nullptr: none).
void set_terminal_to_restore(const termios* settings);

}  // namespace lexomat
