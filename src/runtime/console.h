// The console: a character screen addressed by row and column (row 0 at the top, column 0 at the
// left) with one output position, keyboard input, and two copy channels that copy console lines
// into files. A Screen back end does the showing and reading: a terminal, or plain streams when
// stdin or stdout is not a terminal.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files.h"
#include "runtime/interrupts.h"
#include "runtime/runtime_error.h"

namespace lexomat {

class Screen {
 public:
  virtual ~Screen() = default;
  // Blanks the whole screen; the output position becomes row 0, column 0.
  virtual void clear() = 0;
  // A line break, then the text: the console line.
  virtual void write_line(std::string_view text) = 0;
  // The text at the output position, no line break before or after it.
  virtual void write(std::string_view text) = 0;
  virtual void set_position(int row, int column) = 0;
  // Blanks `row` from `column` to the last column.
  virtual void clear_row_from(int row, int column) = 0;
  // Waits for one key; false at the end of input.
  virtual bool read_key() = 0;
  // Reads one answer line (echoed where the user types it, no line break echoed); nothing at the
  // end of input.
  virtual std::optional<std::string> read_line() = 0;
  // Shows the lines of an error box with its choices and waits until one is picked; returns its
  // position, or nothing at the end of input.
  virtual std::optional<std::size_t> choose(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& choices) = 0;
  // Everything written so far reaches the user.
  virtual void flush() = 0;
  // The run ends by an interrupt or an abort: whatever follows (the shell prompt) starts on a
  // line of its own; after an abort a terminal also says that the run was aborted.
  virtual void end_abruptly(bool aborted) {
    static_cast<void>(aborted);
    write_line("");
    flush();
  }
};

// Plain-stream back end: console lines are "\n" + text on `out`; positioned text goes on a line of
// its own, indented to its column; a screen clear writes nothing. A key wait takes one byte of
// `in` (a CR LF pair whole), an answer one line; an error box prints its lines and choices and
// reads one line.
struct StreamScreenOptions {
  // `out` is a terminal: control bytes are shown as "?".
  bool marks_for_control_bytes = false;
  // The terminal already echoed what was typed: answers and replies are not written again.
  bool answers_echoed = false;
};
std::unique_ptr<Screen> make_stream_screen(std::istream& in, std::ostream& out,
                                           StreamScreenOptions options = {});

// The plain-stream back end over this process's standard input and output. A failed write to
// standard output does not stop the run (see standard_output.h). `answers_echoed`: stdin is a
// terminal that echoes the lines typed.
std::unique_ptr<Screen> make_standard_stream_screen(bool answers_echoed = false);

// Picks the back end for this process: the terminal when stdin and stdout are terminals, streams
// otherwise.
std::unique_ptr<Screen> make_process_screen();

class Console {
 public:
  explicit Console(Screen& screen);
  ~Console();

  Screen& screen() { return screen_; }

  void clear_screen();
  // A console line: the line break, then the text; copied into the alternate file (LF + text)
  // and the printer file (CR LF + text) while those channels are on.
  void line(std::string_view text = {});
  // Text at a row and column of the screen only.
  void say_at(int row, int column, std::string_view text);
  void clear_row_from(int row, int column);
  void set_position(int row, int column);
  // A line break, "Press any key to continue ... ", and one key.
  void wait_key();
  // A line break, the prompt, and the typed line without its line end ("" at end of input).
  std::string accept(std::string_view prompt);

  // Alternate output. Naming a file closes any open one and creates the new one empty; an empty
  // name only closes. A file that cannot be created raises error 101.
  void set_alternate_file(const std::string& name);
  void set_alternate(bool on);

  // Printer output. Switching it on fails (and is reported) while no destination is open; from
  // start-up a default destination is open that nothing is written to. Naming a file closes the
  // destination and creates the file; a file that cannot be created raises error 101 and leaves
  // no destination and printer output off.
  void set_printer(bool on);
  void set_printer_file(const std::string& name);

  // Closes both copy files (the end of the run, or an abort).
  void close_files();

 private:
  Screen& screen_;
  OutputFile alternate_file_;
  bool alternate_on_ = false;
  OutputFile printer_file_;
  bool printer_destination_open_ = true;  // the default destination
  bool printer_on_ = false;
};

// The console of this process, installed at start-up (tests install their own).
Console& console();
Console* install_console(Console* console);

// The error box: the error handler that shows a RuntimeError on the console's screen.
class ErrorBox : public ErrorHandler {
 public:
  explicit ErrorBox(Screen& screen);
  Recovery handle(const RuntimeError& error) override;

 private:
  Screen& screen_;
};

}  // namespace lexomat
