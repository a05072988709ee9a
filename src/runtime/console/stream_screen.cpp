// The console over plain streams, for runs whose input or output is not a terminal: a script or a
// pipe drives the dialogue and the transcript reads like the screen would.
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>
#include <streambuf>

#include "runtime/ascii.h"
#include "runtime/console/interrupts.h"
#include "runtime/console/screen.h"
#include "runtime/console/standard_output.h"

namespace lexomat {
namespace {

// Between the choices of an error box.
constexpr std::string_view kChoiceSeparator = "  ";
// Said when the error box ends the run for want of a choice.
constexpr std::string_view kAbortAtEndOfInput = "End of input: Abort.";
constexpr std::string_view kAbortAfterReplies = "No choice in 20 replies: Abort.";
constexpr int kMaximumRepliesWithoutChoice = 20;

// An answer is a name or a number: no person types more than this on one line. A line that runs
// on for longer than the bound is no dialogue at all and ends the input.
constexpr std::size_t kMaximumAnswerBytes = 4096;
constexpr std::size_t kMaximumLineBytes = 1 << 20;

constexpr std::size_t kStandardBufferSize = 1 << 16;

class StreamScreen : public Screen {
 public:
  StreamScreen(std::istream& in, std::ostream& out, StreamScreenOptions options)
      : in_(in), out_(out), options_(options) {}

  void clear() override { forget_row(); }

  void write_line(std::string_view text) override {
    out_ << '\n' << shown(text);
    forget_row();
  }

  // Positioned text starts a line of its own unless it continues the row written last, to the
  // right of what stands there.
  void write(std::string_view text) override {
    if (pending_position_) {
      pending_position_ = false;
      if (row_ >= 0 && row_ == target_row_ && target_column_ >= column_) {
        out_ << std::string(static_cast<std::size_t>(target_column_ - column_), ' ');
      } else {
        out_ << '\n' << std::string(static_cast<std::size_t>(target_column_), ' ');
      }
      row_ = target_row_;
      column_ = target_column_;
    }
    out_ << shown(text);
    if (row_ >= 0) column_ += static_cast<int>(text.size());
  }

  void set_position(int row, int column) override {
    target_row_ = row < 0 ? 0 : row;
    target_column_ = column < 0 ? 0 : column;
    pending_position_ = true;
  }

  // A stream cannot take back what it wrote.
  void clear_row_from(int, int) override {}

  // One byte; a CR LF pair is one line end, taken whole.
  bool read_key() override {
    out_.flush();
    if (ended_) return false;
    const int byte = in_.get();
    check_signal();
    if (byte == std::istream::traits_type::eof()) {
      ended_ = true;
      return false;
    }
    if (byte == '\r' && in_.peek() == '\n') in_.get();
    return true;
  }

  std::optional<std::string> read_line() override {
    std::optional<std::string> answer = next_line();
    if (answer) echo(*answer);
    return answer;
  }

  std::optional<std::size_t> choose(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& choices) override {
    for (const std::string& line : lines) out_ << '\n' << shown(line);
    forget_row();
    // A box with a single choice asks nothing: a script need not answer it.
    if (choices.size() == 1) {
      out_ << '\n' << shown(choices.front());
      return 0;
    }
    for (int reply = 0; reply < kMaximumRepliesWithoutChoice; ++reply) {
      out_ << '\n' << shown(choice_line(choices));
      std::optional<std::string> answer = next_line();
      if (!answer) {
        out_ << '\n' << kAbortAtEndOfInput;
        return std::nullopt;
      }
      echo(*answer);
      if (std::optional<std::size_t> picked = pick(*answer, choices)) return picked;
    }
    out_ << '\n' << kAbortAfterReplies;
    return std::nullopt;
  }

  void flush() override { out_.flush(); }

  void end_abruptly(bool) override {
    out_ << '\n';
    out_.flush();
  }

 private:
  void forget_row() {
    row_ = -1;
    column_ = 0;
    pending_position_ = false;
  }

  // Control bytes would drive the user's terminal: they are shown as "?" there.
  std::string shown(std::string_view text) const {
    std::string copy(text);
    if (options_.marks_for_control_bytes) {
      for (char& c : copy) c = ascii::shown_on_terminal(c);
    }
    return copy;
  }

  // What was read, so that the transcript shows it.
  void echo(const std::string& answer) {
    if (!options_.answers_echoed) out_ << shown(answer);
  }

  // One line of input without its line end (LF or CR LF), cut to the answer bound; nothing at
  // the end of input or past a line longer than any dialogue line.
  std::optional<std::string> next_line() {
    out_.flush();
    if (ended_) return std::nullopt;
    std::string line;
    std::size_t length = 0;
    bool line_end = false;
    for (int byte; (byte = in_.get()) != std::istream::traits_type::eof();) {
      if (byte == '\n') {
        line_end = true;
        break;
      }
      if (++length > kMaximumLineBytes) break;
      if (length <= kMaximumAnswerBytes) line.push_back(static_cast<char>(byte));
    }
    check_signal();
    if (!line_end && (length == 0 || length > kMaximumLineBytes)) {
      ended_ = true;
      return std::nullopt;
    }
    if (length <= kMaximumAnswerBytes && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  static std::string choice_line(const std::vector<std::string>& choices) {
    std::string line;
    std::string letters;
    for (const std::string& choice : choices) {
      if (!line.empty()) {
        line += kChoiceSeparator;
        letters += '/';
      }
      line += choice;
      if (!choice.empty()) {
        letters += ascii::lower(choice[0]);
      }
    }
    return line + std::string(kChoiceSeparator) + "(type " + letters + ") ";
  }

  // The choice whose first letter is the first non-blank character of the answer.
  static std::optional<std::size_t> pick(const std::string& answer,
                                         const std::vector<std::string>& choices) {
    std::size_t first = answer.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    return choice_by_letter(answer[first], choices);
  }

  std::istream& in_;
  std::ostream& out_;
  const StreamScreenOptions options_;
  // Set at the end of input; every later read finds the end again.
  bool ended_ = false;
  // The row and column after the last positioned text, while nothing else was written since;
  // row -1 when unknown.
  int row_ = -1;
  int column_ = 0;
  int target_row_ = 0;
  int target_column_ = 0;
  bool pending_position_ = false;
};

// Standard input read straight from its file descriptor: a read that a signal cuts short ends
// the wait, so that the run notices the signal instead of waiting for the next line.
class StandardInputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (got > 0) {
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
      }
      if (got < 0 && errno == EINTR && !interrupt_pending()) continue;
      return traits_type::eof();
    }
  }

 private:
  char buffer_[kStandardBufferSize];
};

// Standard output in large blocks; a failed write loses the screen output, never the run.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type c) override {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    drain();
    return 0;
  }

 private:
  void drain() {
    write_standard_output(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  char buffer_[kStandardBufferSize];
};

}  // namespace

std::unique_ptr<Screen> make_stream_screen(std::istream& in, std::ostream& out,
                                           StreamScreenOptions options) {
  return std::make_unique<StreamScreen>(in, out, options);
}

std::unique_ptr<Screen> make_standard_stream_screen(bool answers_echoed) {
  // The streams live as long as the process: the screen may be asked to flush at its very end.
  static StandardInputBuffer input_buffer;
  static StandardOutputBuffer output_buffer;
  static std::istream input(&input_buffer);
  static std::ostream output(&output_buffer);
  return make_stream_screen(
      input, output,
      {.marks_for_control_bytes = ::isatty(STDOUT_FILENO) != 0, .answers_echoed = answers_echoed});
}

}  // namespace lexomat
