// The screen a console draws on: a character screen addressed by row and column (row 0 at the
// top, column 0 at the left) with one output position, and keyboard input. Two back ends: a
// terminal, or plain streams when stdin or stdout is not a terminal.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ascii.h"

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

// The choice whose first letter is `letter`, in either case (the key that picks it in a box).
inline std::optional<std::size_t> choice_by_letter(char letter,
                                                   const std::vector<std::string>& choices) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (!choices[i].empty() && ascii::lower(choices[i][0]) == ascii::lower(letter)) return i;
  }
  return std::nullopt;
}

// Picks the back end for this process: the terminal when stdin and stdout are terminals, streams
// otherwise.
std::unique_ptr<Screen> make_process_screen();

}  // namespace lexomat
