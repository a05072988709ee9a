// The entries of a word-list file: how its bytes split into lines, and how one entry is
// normalised into the word that the documents are searched for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace lexomat {

// Width of the word table's fields, and so of the images below.
inline constexpr std::size_t kWordWidth = 40;
inline constexpr std::size_t kVarnameWidth = 10;
// The longest run of bytes, its line feed counted, that is taken as one line; a longer line is
// taken in pieces of this size, each piece a line of its own.
inline constexpr std::size_t kImportLineLimit = 1078;

// One line of the word-list file as it is imported into the word table.
struct ImportLine {
  std::string word;     // characters 1 to 40 of the line, filled with blanks: kWordWidth bytes
  std::string varname;  // characters 41 to 50, filled with blanks: kVarnameWidth bytes
};

// Splits the file's bytes, given in pieces so that the file need not be held whole, into lines
// and hands them to the action in order: one per line feed or per kImportLineLimit bytes, a last
// line without a line feed included, nothing after a final line feed. Carriage returns, line
// feeds and Ctrl-Z bytes are stripped from the end of every line; a NUL byte ends its text. Every
// line gives one entry, an empty one too; an empty file gives none. A line that a piece's edge
// cuts waits for the next piece.
class ImportLineSplitter {
 public:
  explicit ImportLineSplitter(std::function<void(const ImportLine&)> action)
      : action_(std::move(action)) {}
  void feed(std::string_view piece);
  // The bytes still waiting are the last line.
  void finish();

 private:
  std::function<void(const ImportLine&)> action_;
  std::string waiting_;
};

// Turns the letters a to z into A to Z in place; no other byte changes.
void upper_case_letters(std::string& text);

struct NormalisedEntry {
  std::string word;        // kWordWidth bytes
  bool too_short = false;  // the entry had fewer than 2 characters before its trailing blanks
};

// Normalises one upper-cased WORD image (kWordWidth bytes). An entry that does not begin with a
// character of code 65 to 126 is returned unchanged. Otherwise it is tested for its length, cut
// before its first character outside A to Z, and stripped of its S endings while "S " occurs
// (so a word that fills the whole field keeps its final S).
NormalisedEntry normalise_entry(std::string_view word);

}  // namespace lexomat
