// Shared fixtures: a scratch working directory, a console over strings, and an error handler
// that answers the error box from a script and records what it was shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console/console.h"
#include "runtime/runtime_error.h"

namespace lexomat::testing {

// Makes a fresh directory the working directory for the lifetime of the object.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string templ = (std::filesystem::temp_directory_path() / "lexomat-test-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Answers every error with the next scripted choice (Ignore when the script runs out) and keeps
// the errors it was shown.
class ScriptedErrors : public ErrorHandler {
 public:
  enum class Choice { ignore, retry, abort };
  explicit ScriptedErrors(std::deque<Choice> script = {}) : script_(std::move(script)) {
    previous_ = install_error_handler(this);
  }
  ~ScriptedErrors() override { install_error_handler(previous_); }

  Recovery handle(const RuntimeError& error) override {
    seen.push_back(error);
    Choice choice = Choice::ignore;
    if (!script_.empty()) {
      choice = script_.front();
      script_.pop_front();
    }
    if (choice == Choice::abort) throw RunAborted{};
    return choice == Choice::retry ? Recovery::retry : Recovery::ignore;
  }

  std::vector<RuntimeError> seen;

 private:
  std::deque<Choice> script_;
  ErrorHandler* previous_ = nullptr;
};

// A console over strings, installed as the process console for the lifetime of the object.
class StringConsole {
 public:
  explicit StringConsole(std::string input = {})
      : in_(std::move(input)),
        screen_(make_stream_screen(in_, out_)),
        console_(*screen_),
        previous_(install_console(&console_)) {}
  ~StringConsole() { install_console(previous_); }
  std::string output() {
    screen_->flush();
    return out_.str();
  }
  Console& console() { return console_; }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::unique_ptr<Screen> screen_;
  Console console_;
  Console* previous_;
};

}  // namespace lexomat::testing
