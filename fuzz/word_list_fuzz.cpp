// Fuzz target for the word-list import and entry normalisation: whatever bytes the word list
// holds, the word table afterwards has the properties every later stage relies on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "main/word_table.h"
#include "runtime/console/console.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/table.h"

namespace {

// Lets every runtime error pass, so the import always runs to its end whatever bytes the list
// holds, and only the table it leaves behind is judged.
class IgnoreEveryError : public lexomat::ErrorHandler {
 public:
  lexomat::Recovery handle(const lexomat::RuntimeError&) override {
    return lexomat::Recovery::ignore;
  }
};

// Aborting is what makes the fuzzer record the input as a failure.
void check(bool condition) {
  if (!condition) std::abort();
}

// "v" followed by the line number.
long line_number(const std::string& varname_field) {
  // A varname without digits after its letter reads as 0, which then fails the strictly increasing
  // check below, since line numbers must exceed the starting 0.
  check(varname_field[0] == 'V' || varname_field[0] == 'v');
  return std::strtol(varname_field.c_str() + 1, nullptr, 10);
}

// Checks, for every record of the words table, that it is not deleted and its WORD is unique, that
// the varname line numbers rise strictly, that at most one WORD is all blanks and that there are
// at most 1024 records.
void check_word_table() {
  lexomat::Table words = lexomat::Table::open("words");
  int word_field = words.require_field("WORD");
  int varname_field = words.require_field("varname");
  check(words.record_count() <= 1024);
  std::set<std::string> seen;
  long previous_line = 0;
  int empty_words = 0;
  for (words.go_top(); !words.eof(); words.skip()) {
    check(!words.is_deleted());
    std::string word = words.text(word_field);
    // insert() reports false for a WORD already seen, so any duplicate aborts.
    check(seen.insert(word).second);
    if (word.find_first_not_of(' ') == std::string::npos) ++empty_words;
    long line = line_number(words.text(varname_field));
    check(line > previous_line);
    previous_line = line;
  }
  check(empty_words <= 1);
  words.close();
}

}  // namespace

// Each fuzzing process works in a fresh temporary directory, so list.txt and the words table never
// meet other files; a nonzero return reports that it could not be made.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char directory[] = "/tmp/lexomat-words-fuzz-XXXXXX";
  if (::mkdtemp(directory) == nullptr || ::chdir(directory) != 0) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out("list.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The console reads its keys from a single newline and writes into a string, so no terminal is
  // needed.
  std::istringstream keys("\n");
  std::ostringstream screen_output;
  std::unique_ptr<lexomat::Screen> screen = lexomat::make_stream_screen(keys, screen_output);
  lexomat::Console console(*screen);
  lexomat::Console* previous_console = lexomat::install_console(&console);
  IgnoreEveryError handler;
  lexomat::ErrorHandler* previous_handler = lexomat::install_error_handler(&handler);

  lexomat::build_word_table_structure();
  lexomat::build_word_table("list.txt");
  check_word_table();

  // Both installed pointers refer to locals of this call, so the previous handler and console are
  // put back before it returns.
  lexomat::install_error_handler(previous_handler);
  lexomat::install_console(previous_console);
  return 0;
}
