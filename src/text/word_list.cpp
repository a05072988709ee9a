// Word-list entries: line splitting for the fixed-width import, and the normalisation that
// makes an entry comparable with the words of the normalised documents.
#include "text/word_list.h"

#include "runtime/ascii.h"

namespace lexomat {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1a';

bool is_line_end_byte(char c) { return c == kLineFeed || c == kCarriageReturn || c == kCtrlZ; }

std::string padded(std::string_view text, std::size_t width) {
  std::string image(text.substr(0, width));
  image.resize(width, ' ');
  return image;
}

ImportLine import_line(std::string_view piece) {
  while (!piece.empty() && is_line_end_byte(piece.back())) piece.remove_suffix(1);
  piece = piece.substr(0, piece.find('\0'));
  const std::string_view rest =
      piece.size() > kWordWidth ? piece.substr(kWordWidth) : std::string_view{};
  return {padded(piece, kWordWidth), padded(rest, kVarnameWidth)};
}

bool is_capital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Hands the lines at the start of `bytes` to `action` and returns the number of bytes they took.
// Unless `at_end`, a last run of bytes that may still grow into a longer line is left alone.
std::size_t take_lines(std::string_view bytes, bool at_end,
                       const std::function<void(const ImportLine&)>& action) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // A long line is taken in pieces; its line feed belongs to the last one. The search looks
    // no further than one piece, so a file without line feeds is still read in linear time.
    const std::string_view window = bytes.substr(at, kImportLineLimit);
    const std::size_t line_feed = window.find(kLineFeed);
    if (line_feed == std::string_view::npos && window.size() < kImportLineLimit && !at_end) break;
    const std::string_view piece =
        line_feed == std::string_view::npos ? window : window.substr(0, line_feed + 1);
    action(import_line(piece));
    at += piece.size();
  }
  return at;
}

}  // namespace

void ImportLineSplitter::feed(std::string_view piece) {
  waiting_.append(piece);
  waiting_.erase(0, take_lines(waiting_, /*at_end=*/false, action_));
}

void ImportLineSplitter::finish() {
  take_lines(waiting_, /*at_end=*/true, action_);
  waiting_.clear();
}

void upper_case_letters(std::string& text) {
  for (char& c : text) c = ascii::upper(c);
}

NormalisedEntry normalise_entry(std::string_view word) {
  NormalisedEntry entry{padded(word, kWordWidth), false};
  const unsigned char first = word.empty() ? ' ' : static_cast<unsigned char>(word[0]);
  // Entries that begin with a blank, a digit, punctuation below "A", DEL or a byte of 128 or
  // more are kept as they stand.
  if (first < 'A' || first > '~') return entry;

  // The length test looks at the entry as it was imported, before anything is cut away.
  entry.too_short = ascii::without_trailing_blanks(entry.word).size() < 2;

  std::size_t letters = 0;
  while (letters < entry.word.size() && is_capital(entry.word[letters])) ++letters;
  entry.word = padded(std::string_view(entry.word).substr(0, letters), kWordWidth);

  // Only capitals followed by blanks are left, so each "S " found is the word's last letter; a
  // word that fills the field has no blank after it and keeps its S.
  for (std::size_t s = entry.word.find("S "); s != std::string::npos; s = entry.word.find("S ")) {
    entry.word = padded(std::string_view(entry.word).substr(0, s), kWordWidth);
  }
  return entry;
}

}  // namespace lexomat
