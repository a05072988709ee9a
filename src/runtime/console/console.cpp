#include "runtime/console/console.h"

#include <utility>

namespace lexomat {
namespace {

// The key wait's own text: 30 characters, the last one a blank.
constexpr std::string_view kKeyWaitText = "Press any key to continue ... ";
static_assert(kKeyWaitText.size() == 30);

// Alternate output copies a console line as LF + text, printer output as CR LF + text.
constexpr std::string_view kAlternateLineBreak = "\n";
constexpr std::string_view kPrinterLineBreak = "\r\n";

// The process has one console, as it has one screen.
Console* installed_console = nullptr;

}  // namespace

Console::Console(Screen& screen) : screen_(screen) {}

Console::~Console() = default;

void Console::clear_screen() { screen_.clear(); }

void Console::line(std::string_view text) {
  screen_.write_line(text);
  if (alternate_on_ && alternate_file_.is_open()) {
    alternate_file_.write(kAlternateLineBreak);
    alternate_file_.write(text);
  }
  if (printer_on_ && printer_file_.is_open()) {
    printer_file_.write(kPrinterLineBreak);
    printer_file_.write(text);
  }
}

void Console::say_at(int row, int column, std::string_view text) {
  screen_.set_position(row, column);
  screen_.write(text);
}

void Console::clear_row_from(int row, int column) { screen_.clear_row_from(row, column); }

void Console::set_position(int row, int column) { screen_.set_position(row, column); }

void Console::wait_key() {
  screen_.write_line(kKeyWaitText);
  screen_.read_key();
}

std::string Console::accept(std::string_view prompt) {
  screen_.write_line(prompt);
  return screen_.read_line().value_or("");
}

namespace {

// Creates a copy file; a failure is reported, and the run goes on without the file once the user
// ignores it.
bool create_copy_file(OutputFile& file, const std::string& name) {
  if (file.create(name)) return true;
  raise_error(RuntimeError::file_open(name));
  return false;
}

}  // namespace

void Console::set_alternate_file(const std::string& name) {
  alternate_file_.close();
  if (name.empty()) return;
  create_copy_file(alternate_file_, name);
}

void Console::set_alternate(bool on) { alternate_on_ = on; }

void Console::set_printer(bool on) {
  if (on && !printer_destination_open_) {
    raise_error(RuntimeError::printer_not_ready());
    printer_on_ = false;
    return;
  }
  printer_on_ = on;
}

void Console::set_printer_file(const std::string& name) {
  printer_file_.close();
  printer_destination_open_ = false;
  if (name.empty()) {
    // No file named: back to the default destination.
    printer_destination_open_ = true;
    return;
  }
  if (create_copy_file(printer_file_, name)) {
    printer_destination_open_ = true;
  } else {
    printer_on_ = false;
  }
}

void Console::close_files() {
  alternate_file_.close();
  printer_file_.close();
}

Console& console() {
  if (installed_console == nullptr) {
    // A process that installed no console gets one over its own terminal or streams.
    static std::unique_ptr<Screen> process_screen = make_process_screen();
    static Console process_console(*process_screen);
    installed_console = &process_console;
  }
  return *installed_console;
}

Console* install_console(Console* console) { return std::exchange(installed_console, console); }

}  // namespace lexomat
