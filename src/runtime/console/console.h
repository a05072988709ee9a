// The console: console lines, positioned text and keyboard input on a Screen, and two copy
// channels that copy console lines into files.
#pragma once

#include <string>
#include <string_view>

#include "runtime/console/interrupts.h"
#include "runtime/console/screen.h"
#include "runtime/files/files.h"
#include "runtime/runtime_error.h"

namespace lexomat {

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

}  // namespace lexomat
