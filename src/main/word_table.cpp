// The word table: the vocabulary of a run, one record per distinct normalised word of the
// word-list file, in the order in which the words first occur there.
#include "main/word_table.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "main/dialogue_texts.h"
#include "runtime/ascii.h"
#include "runtime/console/console.h"
#include "runtime/console/interrupts.h"
#include "runtime/files/file_reader.h"
#include "runtime/files/files.h"
#include "runtime/runtime_error.h"
#include "runtime/tables/structure_table.h"
#include "runtime/tables/table.h"
#include "text/word_list.h"

namespace lexomat {

namespace {

constexpr std::string_view kStructureTable = "wftemp1";
constexpr std::string_view kWordTable = "words";
constexpr std::string_view kWordIndex = "word";
constexpr std::uint32_t kWordLimit = 1024;
constexpr std::string_view kWordLimitWarning = "Only the first 1024 words will be included. ";

// Whether `text` states `number` in decimal as a word of its own, so that a fixed text and the
// constant it speaks of cannot drift apart unnoticed.
constexpr bool states_number(std::string_view text, std::uint32_t number) {
  std::array<char, 10> digits{};
  std::size_t first = digits.size();
  do {
    digits[--first] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  const std::string_view decimal(digits.data() + first, digits.size() - first);
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = text.find(decimal); at != std::string_view::npos;
       at = text.find(decimal, at + 1)) {
    const std::size_t end = at + decimal.size();
    if ((at == 0 || !is_digit(text[at - 1])) && (end == text.size() || !is_digit(text[end]))) {
      return true;
    }
  }
  return false;
}
static_assert(states_number(kWordLimitWarning, kWordLimit));
static_assert(states_number(dialogue::kStartupText[1], kWordLimit));
static_assert(!states_number("10240 words", 1024) && !states_number("21024 words", 1024));

// The file the import reads: the name without its outer blanks, ".txt" added when its last path
// component has no extension (a leading "." of the whole name is not one).
std::string import_file_name(std::string_view v1) {
  std::string name(ascii::trim_blanks(v1));
  if (name.empty()) return ".txt";
  const std::size_t separator = name.find_last_of("/\\");
  const std::size_t base = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t point = name.find('.', base == 0 ? 1 : base);
  if (point == std::string::npos) name += ".txt";
  return name;
}

// The word-list file, read in pieces. A file that cannot be opened is reported; when the run
// goes on nothing is imported.
std::optional<FileReader> open_word_list(const std::string& name) {
  std::optional<FileReader> file = FileReader::open(name);
  if (!file) raise_error(RuntimeError::file_open(name));
  return file;
}

void import_word_list(const std::string& v1,
                      const std::function<void(const ImportLine&)>& append_line) {
  const std::string name = import_file_name(v1);
  std::optional<FileReader> file = open_word_list(name);
  if (!file) return;
  ImportLineSplitter lines(append_line);
  std::string piece;
  for (;;) {
    // A list that cannot be read on is reported rather than cut short without a word; a retry
    // reads the same piece again.
    while (!file->read(piece)) {
      raise_for_retry(RuntimeError::file_failure("read", name, std::strerror(errno)));
    }
    if (piece.empty()) break;
    check_interrupt();
    lines.feed(piece);
  }
  lines.finish();
}

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == text.npos; }

// In index order equal words follow each other, lowest record number first: every record of a
// group but the first is marked, and the first stays as it is, marked or not.
void mark_duplicates(Table& words, int word_field) {
  words.go_top();
  while (!words.eof()) {
    const std::string group = words.text(word_field);
    words.skip();
    while (!words.eof() && words.text(word_field) == group) {
      words.mark_deleted();
      words.skip();
    }
    check_interrupt();
  }
}

void show_word_limit_warning() {
  Console& screen = console();
  screen.clear_screen();
  screen.line("");
  screen.line(kWordLimitWarning);
  screen.line("If you want to escape, use Ctrl-Alt-C.     ");
  screen.line("");
  screen.wait_key();
}

void keep_first_records(Table& words, std::uint32_t count) {
  for (std::uint32_t record = count + 1; record <= words.record_count(); ++record) {
    check_interrupt();
    words.go_to(record);
    words.mark_deleted();
  }
  words.pack();
}

}  // namespace

void build_word_table_structure() {
  erase_files("wftemp*.dbf");
  // The varname row leaves its decimals blank; a blank reads as 0.
  const StructureRow rows[] = {{"WORD", 'C', static_cast<int>(kWordWidth), 0},
                               {"varname", 'C', static_cast<int>(kVarnameWidth), std::nullopt}};
  rewrite_structure(kStructureTable, rows);
  erase_files("words.dbf");
  Table words = create_from_structure(kWordTable, "wftemp1.dbf");
  words.close();
}

void build_word_table(const std::string& v1) {
  Table words = Table::open(kWordTable);
  const int word_field = words.require_field("WORD");
  const int varname_field = words.require_field("VARNAME");

  // Each line's record is upper-cased, numbered, marked when blank and normalised as it is
  // appended: every one of these steps looks at its own record only, so one pass over the
  // records does what a pass per step would.
  import_word_list(v1, [&](const ImportLine& line) {
    check_interrupt();
    words.append_blank();
    std::string word = line.word;
    upper_case_letters(word);
    words.put_text(varname_field, "v" + std::to_string(words.record_number()));
    if (is_blank(word)) words.mark_deleted();
    const NormalisedEntry entry = normalise_entry(word);
    if (entry.too_short) words.mark_deleted();
    words.put_text(word_field, entry.word);
  });

  erase_files("word.ntx");
  words.create_index(kWordIndex, word_field);
  mark_duplicates(words, word_field);
  words.pack();
  words.close_index();

  if (words.record_count() > kWordLimit) {
    show_word_limit_warning();
    keep_first_records(words, kWordLimit);
  }
  words.close();
}

}  // namespace lexomat
