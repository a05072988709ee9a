// The console on a terminal: VT100/ANSI sequences on the normal screen (never the alternate
// one, so the closing statistics stay visible after the program ends). Raw mode while a key or
// an answer is read; between reads the terminal stays quiet (no echo) and the keyboard is only
// polled for the interrupt keys. The settings the user had come back when the screen ends.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "runtime/ascii.h"
#include "runtime/console/interrupts.h"
#include "runtime/console/key_decoder.h"
#include "runtime/console/screen.h"
#include "runtime/console/screen_image.h"
#include "runtime/console/standard_output.h"
#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

constexpr int kMinimumRows = 25;
constexpr int kMinimumColumns = 80;
constexpr std::size_t kOutputFlushSize = 1 << 16;

constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kClearToEndOfRow = "\x1b[K";
constexpr std::string_view kReverseVideo = "\x1b[7m";
constexpr std::string_view kNormalVideo = "\x1b[0m";
constexpr std::string_view kShowCursor = "\x1b[?25h";

constexpr std::string_view kAbortedNotice = "The run was aborted.";
constexpr std::string_view kTooSmallNotice =
    "The terminal is smaller than 80 x 25: the screens follow line by line.";

// Set when the terminal changes size; the screen looks at it before it next draws.
volatile std::sig_atomic_t terminal_resized = 0;
extern "C" void note_resize(int) { terminal_resized = 1; }

// A terminal reporting an absurd size must not make the screen image take gigabytes.
constexpr int kMaximumRows = 256;
constexpr int kMaximumColumns = 512;

// Bytes read from the keyboard at once while the stages work.
constexpr std::size_t kKeyboardChunk = 64;

// The terminal while the stages work: no echo, no line editing, so that typed keys neither
// appear on the screen nor wait for the shell; a read returns at once with what is there. Ctrl-C
// still raises SIGINT.
termios quiet_settings(const termios& saved) {
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  return quiet;
}

// Whether an interrupt key was typed while the stages work: reads whatever the keyboard holds,
// without waiting.
bool interrupt_key_typed() {
  static InterruptKeyScanner scanner;
  unsigned char keys[kKeyboardChunk];
  bool typed = false;
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  while (::poll(&keyboard, 1, 0) == 1 && (keyboard.revents & POLLIN) != 0) {
    ssize_t got = ::read(STDIN_FILENO, keys, sizeof keys);
    if (got <= 0) break;
    if (scanner.typed(keys, static_cast<std::size_t>(got))) typed = true;
  }
  return typed;
}

class TerminalScreen : public Screen {
 public:
  TerminalScreen() : image_(terminal_rows(), terminal_columns()) {
    if (::tcgetattr(STDIN_FILENO, &saved_settings_) == 0) {
      settings_saved_ = true;
      quiet_ = quiet_settings(saved_settings_);
      be_quiet();
      set_keyboard_poll(interrupt_key_typed);
    }
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Should the system refuse, a resize goes unnoticed and the screen keeps its first size.
    resize_handled_ = ::sigaction(SIGWINCH, &action, &previous_resize_) == 0;
    if (too_small()) take_line_form();
  }

  ~TerminalScreen() override {
    if (line_form_) {
      line_form_->flush();
    } else {
      out_ += kShowCursor;
      flush();
    }
    // The handler in place is the screen's own: putting back the one it replaced cannot fail.
    if (resize_handled_) static_cast<void>(::sigaction(SIGWINCH, &previous_resize_, nullptr));
    if (settings_saved_) {
      set_keyboard_poll(nullptr);
      // Keys typed during the run are not left for the shell to run.
      ::tcflush(STDIN_FILENO, TCIFLUSH);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings_);
    }
  }

  void clear() override {
    if (line_form()) return line_form_->clear();
    out_ += kClearScreen;
    image_.clear();
    row_ = column_ = 0;
    wrap_pending_ = false;
  }

  void write_line(std::string_view text) override {
    if (line_form()) return line_form_->write_line(text);
    out_ += "\r\n";
    column_ = 0;
    wrap_pending_ = false;
    image_.line_feed(row_);
    write(text);
  }

  void write(std::string_view text) override {
    if (line_form()) return line_form_->write(text);
    out_ += image_.put(row_, column_, wrap_pending_, text);
    if (out_.size() >= kOutputFlushSize) flush();
  }

  void set_position(int row, int column) override {
    if (line_form()) return line_form_->set_position(row, column);
    row_ = std::clamp(row, 0, image_.rows() - 1);
    column_ = std::clamp(column, 0, image_.columns() - 1);
    wrap_pending_ = false;
    move_cursor(row_, column_);
  }

  void clear_row_from(int row, int column) override {
    if (line_form()) return line_form_->clear_row_from(row, column);
    row = std::clamp(row, 0, image_.rows() - 1);
    column = std::clamp(column, 0, image_.columns() - 1);
    move_cursor(row, column);
    out_ += kClearToEndOfRow;
    image_.clear_row_from(row, column);
    move_cursor(row_, column_);
  }

  bool read_key() override {
    discard_typed_ahead();
    flush();
    RawMode raw(*this);
    Key key = next_key();
    if (key.kind == KeyKind::interrupt) interrupted();
    return key.kind != KeyKind::end_of_input;
  }

  std::optional<std::string> read_line() override {
    discard_typed_ahead();
    flush();
    if (line_form_) {
      LineMode line(*this);
      return interrupt_keys_checked(line_form_->read_line());
    }
    RawMode raw(*this);
    std::string answer;
    // The echo stays on its row: an answer longer than the rest of the row is not taken.
    const int room = std::max(image_.columns() - column_ - 1, 0);
    int shown = 0;
    bool refused = false;  // the last character did not fit: its continuation bytes neither
    for (;;) {
      Key key = next_key();
      switch (key.kind) {
        case KeyKind::interrupt:
          interrupted();
          break;
        case KeyKind::end_of_input:
          if (answer.empty()) return std::nullopt;
          return answer;
        case KeyKind::enter:
          return answer;
        case KeyKind::erase:
          if (shown > 0) {
            while (!answer.empty() && is_continuation_byte(answer.back())) answer.pop_back();
            if (!answer.empty()) answer.pop_back();
            --shown;
            --column_;
            image_.clear_row_from(row_, column_);
            out_ += "\b \b";
          }
          break;
        case KeyKind::text:
          if (is_continuation_byte(key.byte)) {
            if (refused || answer.empty()) break;
          } else if (shown < room) {
            ++shown;
            refused = false;
          } else {
            refused = true;
            break;
          }
          answer.push_back(static_cast<char>(key.byte));
          write(std::string(1, static_cast<char>(key.byte)));
          break;
        default:
          break;
      }
      flush();
    }
  }

  std::optional<std::size_t> choose(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& choices) override {
    discard_typed_ahead();
    flush();
    if (line_form_) {
      LineMode line(*this);
      return line_form_->choose(lines, choices);
    }
    const Box box = place_box(lines, choices);
    std::size_t selected = 0;
    std::optional<std::size_t> picked;
    {
      RawMode raw(*this);
      for (;;) {
        draw_box(box, lines, choices, selected);
        flush();
        Key key = next_key();
        if (key.kind == KeyKind::interrupt) {
          redraw_rows(box.top, box.height);
          interrupted();
        }
        if (key.kind == KeyKind::end_of_input) break;
        if (choices.size() == 1 && key.kind != KeyKind::other) {
          picked = 0;
          break;
        }
        if (key.kind == KeyKind::enter) {
          picked = selected;
          break;
        }
        if (key.kind == KeyKind::left && selected > 0) --selected;
        if (key.kind == KeyKind::right && selected + 1 < choices.size()) ++selected;
        if (key.kind == KeyKind::text) {
          if ((picked = choice_by_letter(static_cast<char>(key.byte), choices))) break;
        }
      }
    }
    redraw_rows(box.top, box.height);
    flush();
    return picked;
  }

  void flush() override {
    if (line_form_) return line_form_->flush();
    write_standard_output(out_);
    out_.clear();
  }

  void end_abruptly(bool aborted) override {
    if (line_form_) {
      if (aborted) line_form_->write_line(kAbortedNotice);
      return line_form_->end_abruptly(false);
    }
    if (aborted) write_line(kAbortedNotice);
    out_ += "\r\n";
    flush();
  }

 private:
  // Raw mode for the lifetime of one read: one byte at a time, no echo, Ctrl-C as a byte.
  class RawMode {
   public:
    explicit RawMode(TerminalScreen& screen) : screen_(screen) {
      if (!screen_.settings_saved_) return;
      termios raw = screen_.saved_settings_;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawMode() { screen_.be_quiet(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

   private:
    TerminalScreen& screen_;
  };

  // The terminal's own line editing and echo for the length of one answer in the line form.
  class LineMode {
   public:
    explicit LineMode(TerminalScreen& screen) : screen_(screen) {
      if (screen_.settings_saved_) ::tcsetattr(STDIN_FILENO, TCSANOW, &screen_.saved_settings_);
    }
    ~LineMode() { screen_.be_quiet(); }
    LineMode(const LineMode&) = delete;
    LineMode& operator=(const LineMode&) = delete;

   private:
    TerminalScreen& screen_;
  };

  static bool too_small() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
           (size.ws_row < kMinimumRows || size.ws_col < kMinimumColumns);
  }

  // Below 80 x 25 the screens would wrap and draw over their own values: from here on they go
  // line by line, as in a transcript.
  void take_line_form() {
    flush();
    write_standard_output("\r\n");
    write_standard_output(kTooSmallNotice);
    line_form_ = make_standard_stream_screen(true);
  }

  bool line_form() {
    if (!line_form_ && terminal_resized) {
      terminal_resized = 0;
      if (too_small()) take_line_form();
    }
    return line_form_ != nullptr;
  }

  // In the line form the keys reach the program with the line: an answer that holds Alt-C or
  // Ctrl-Alt-C interrupts the run.
  std::optional<std::string> interrupt_keys_checked(std::optional<std::string> answer) {
    if (answer && holds_escaped_interrupt_key(*answer)) interrupted();
    return answer;
  }

  struct Box {
    int top = 0;
    int left = 0;
    int width = 0;   // inside the frame
    int height = 0;  // with the frame
  };

  static int terminal_rows() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row >= kMinimumRows) {
      return std::min<int>(size.ws_row, kMaximumRows);
    }
    return kMinimumRows;
  }
  static int terminal_columns() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= kMinimumColumns) {
      return std::min<int>(size.ws_col, kMaximumColumns);
    }
    return kMinimumColumns;
  }

  void be_quiet() {
    if (settings_saved_) ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet_);
  }

  // What was typed before the question was on the screen does not answer it.
  void discard_typed_ahead() {
    if (settings_saved_) ::tcflush(STDIN_FILENO, TCIFLUSH);
  }

  [[noreturn]] void interrupted() {
    if (!line_form_) out_ += kShowCursor;
    flush();
    // Noted as the run's interrupt, so that a signal during the unwinding does not change the
    // exit status.
    request_interrupt();
    check_signal();
    throw RunInterrupted{};
  }

  // Waits for the first byte of a key; the rest of an escape sequence is read without waiting
  // for more than the terminal already sent.
  static Key next_key() {
    KeyDecoder decoder;
    unsigned char c = 0;
    if (!read_byte(c)) return {KeyKind::end_of_input, 0};
    std::optional<Key> key = decoder.feed(c);
    while (!key) key = pending_byte(c) ? decoder.feed(c) : decoder.end_sequence();
    return *key;
  }

  // A signal that cuts the wait short ends the run (check_interrupt throws).
  static bool read_byte(unsigned char& c) {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, &c, 1);
      if (got == 1) return true;
      if (got < 0 && errno == EINTR) {
        check_signal();
        continue;
      }
      return false;
    }
  }

  // A byte that is already on its way (a tenth of a second at most), for escape sequences.
  static bool pending_byte(unsigned char& c) {
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) return false;
    termios polling = settings;
    polling.c_cc[VMIN] = 0;
    polling.c_cc[VTIME] = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &polling);
    bool got = read_byte(c);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    return got;
  }

  static std::string choices_row(const std::vector<std::string>& choices) {
    std::string row;
    for (const std::string& choice : choices) row += " " + choice + " ";
    return row;
  }

  Box place_box(const std::vector<std::string>& lines,
                const std::vector<std::string>& choices) const {
    Box box;
    std::size_t width = choices_row(choices).size();
    for (const std::string& line : lines) width = std::max(width, line.size());
    box.width = std::min(static_cast<int>(width) + 2, image_.columns() - 2);
    box.height = std::min(static_cast<int>(lines.size()) + 4, image_.rows());
    box.left = (image_.columns() - box.width - 2) / 2;
    box.top = (image_.rows() - box.height) / 2;
    return box;
  }

  void draw_box(const Box& box, const std::vector<std::string>& lines,
                const std::vector<std::string>& choices, std::size_t selected) {
    const auto inner = static_cast<std::size_t>(box.width);
    auto framed = [&](int row, std::string_view text) {
      move_cursor(row, box.left);
      std::string cut = sanitized(text.substr(0, std::min(text.size(), inner - 1)));
      // Appended piece by piece: g++ 12 at -O3 takes `"| " + text` for an overlapping copy.
      out_ += "| ";
      out_ += cut;
      out_.append(inner - 1 - cut.size(), ' ');
      out_ += '|';
    };
    std::string border(inner + 2, '-');
    border.front() = border.back() = '+';
    move_cursor(box.top, box.left);
    out_ += border;
    int row = box.top + 1;
    for (const std::string& line : lines) {
      if (row >= box.top + box.height - 3) break;
      framed(row++, line);
    }
    framed(row++, "");
    move_cursor(row, box.left);
    std::string shown = "| ";
    std::size_t used = 1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      std::string label(1, ' ');
      label += sanitized(choices[i]);
      label += ' ';
      if (used + label.size() > inner) break;
      shown +=
          i == selected ? std::string(kReverseVideo) + label + std::string(kNormalVideo) : label;
      used += label.size();
    }
    out_ += shown + std::string(inner - used, ' ') + "|";
    move_cursor(row + 1, box.left);
    out_ += border;
  }

  // Draws rows again from the image, as they were before a box covered them.
  void redraw_rows(int top, int count) {
    for (int row = top; row < top + count && row < image_.rows(); ++row) {
      move_cursor(row, 0);
      out_ += image_.row_text(row);
      out_ += kClearToEndOfRow;
    }
    move_cursor(row_, column_);
  }

  static std::string sanitized(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) c = ascii::shown_on_terminal(c);
    return shown;
  }

  void move_cursor(int row, int column) {
    out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  }

  ScreenImage image_;
  std::string out_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  termios saved_settings_{};
  termios quiet_{};
  bool settings_saved_ = false;
  std::unique_ptr<Screen> line_form_;
  struct sigaction previous_resize_ {};
  bool resize_handled_ = false;
};

}  // namespace

std::unique_ptr<Screen> make_process_screen() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>();
  return make_standard_stream_screen();
}

}  // namespace lexomat
