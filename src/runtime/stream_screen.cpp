// The console over plain streams, for runs whose input or output is not a terminal: a script or a
// pipe drives the dialogue and the transcript reads like the screen would.
#include <cctype>
#include <istream>
#include <ostream>

#include "runtime/console.h"

namespace lexomat {
namespace {

// Between the choices of an error box.
constexpr std::string_view kChoiceSeparator = "  ";

class StreamScreen : public Screen {
 public:
  StreamScreen(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  void clear() override { forget_row(); }

  void write_line(std::string_view text) override {
    out_ << '\n' << text;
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
    out_ << text;
    if (row_ >= 0) column_ += static_cast<int>(text.size());
  }

  void set_position(int row, int column) override {
    target_row_ = row < 0 ? 0 : row;
    target_column_ = column < 0 ? 0 : column;
    pending_position_ = true;
  }

  // A stream cannot take back what it wrote.
  void clear_row_from(int, int) override {}

  bool read_key() override {
    out_.flush();
    return in_.get() != std::istream::traits_type::eof();
  }

  std::optional<std::string> read_line() override {
    std::optional<std::string> answer = next_line();
    if (answer) out_ << *answer;
    return answer;
  }

  std::optional<std::size_t> choose(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& choices) override {
    for (const std::string& line : lines) out_ << '\n' << line;
    forget_row();
    // A box with a single choice asks nothing: a script need not answer it.
    if (choices.size() == 1) {
      out_ << '\n' << choices.front();
      return 0;
    }
    for (;;) {
      out_ << '\n';
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) out_ << kChoiceSeparator;
        out_ << choices[i];
      }
      std::optional<std::string> answer = next_line();
      if (!answer) return std::nullopt;
      if (std::optional<std::size_t> picked = pick(*answer, choices)) return picked;
    }
  }

  void flush() override { out_.flush(); }

 private:
  void forget_row() {
    row_ = -1;
    column_ = 0;
    pending_position_ = false;
  }

  std::optional<std::string> next_line() {
    out_.flush();
    std::string line;
    if (!std::getline(in_, line) && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // The choice whose first letter is the first non-blank character of the answer.
  static std::optional<std::size_t> pick(const std::string& answer,
                                         const std::vector<std::string>& choices) {
    std::size_t first = answer.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    auto key = std::tolower(static_cast<unsigned char>(answer[first]));
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!choices[i].empty() && std::tolower(static_cast<unsigned char>(choices[i][0])) == key) {
        return i;
      }
    }
    return std::nullopt;
  }

  std::istream& in_;
  std::ostream& out_;
  // The row and column after the last positioned text, while nothing else was written since;
  // row -1 when unknown.
  int row_ = -1;
  int column_ = 0;
  int target_row_ = 0;
  int target_column_ = 0;
  bool pending_position_ = false;
};

}  // namespace

std::unique_ptr<Screen> make_stream_screen(std::istream& in, std::ostream& out) {
  return std::make_unique<StreamScreen>(in, out);
}

}  // namespace lexomat
