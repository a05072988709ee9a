#include "text/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "literal_rules.h"
#include "whole_texts.h"

namespace lexomat {
namespace {

using namespace std::string_literals;

TEST(LineBreaks, LineEndsBecomeOneBlankAndOtherBytesStay) {
  const std::string soft = "\x8D"s;  // the soft line break, 141
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } kCases[] = {
      {"CR LF", "A\r\nB\r\n"s, "A B "s},
      {"bare LF", "A\nB\n"s, "A B "s},
      {"CR without LF", "A\rB"s, "A\rB"s},
      {"CR CR LF", "A\r\r\nB"s, "A B"s},
      {"CR CR", "A\r\rB"s, "A\rB"s},
      {"141 LF", "A" + soft + "\nB", "A B"s},
      {"141 alone", "A" + soft + "B", "A" + soft + "B"},
      {"141 then CR", "A" + soft + "\rB", "A\rB"s},
      {"trailing CR", "A\r"s, "A\r"s},
      {"trailing CR CR", "A\r\r"s, "A\r"s},
      {"tab and form feed", "A\tB\fC"s, "A\tB\fC"s},
      {"Ctrl-Z and high bytes", "A\x1A\xE9\xFF"s, "A\x1A\xE9\xFF"s},
      {"NUL cuts", "A\nB\0C\nD"s, "A B"s},
      {"NUL first", "\0A"s, ""s},
      {"empty", ""s, ""s},
      {"LF only", "\n\n"s, "  "s},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, testing::replace_line_breaks(c.text)) << c.name;
  }
}

// A held CR or 141 waits across the edge between two pieces, and a NUL in a later piece still
// ends the text: split anywhere, and in one-byte pieces, the filter gives the whole-text rule.
TEST(LineBreaks, TextInPiecesGivesTheWholeTextRule) {
  const std::string text = "A\r\nB\r\rC\x8D\nD\x8D\rE\r\x8D\r\nF\r\n\nG\rH\x1A\r"s;
  const std::string with_nul = "A\r\nB\r\0C\nD"s;
  for (const std::string& whole : {text, with_nul, text + "\r"}) {
    const std::string expected = testing::literal_line_breaks(whole);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      std::string out;
      LineBreakFilter filter;
      testing::feed_line_breaks(filter, std::string_view(whole).substr(0, cut), out);
      testing::feed_line_breaks(filter, std::string_view(whole).substr(cut), out);
      testing::finish_line_breaks(filter, out);
      EXPECT_EQ(expected, out) << "cut at " << cut;
    }
    std::string out;
    LineBreakFilter filter;
    for (char byte : whole) testing::feed_line_breaks(filter, std::string_view(&byte, 1), out);
    testing::finish_line_breaks(filter, out);
    EXPECT_EQ(expected, out) << "one byte at a time";
  }
}

// Each piece put the least lead behind where the text so far ends and filtered where it lies, as
// documents are loaded.
std::string filter_in_place(LineBreakFilter& filter, std::string_view text,
                            const std::vector<std::size_t>& piece_lengths) {
  std::string buffer(text.size() + LineBreakFilter::kLead, '?');
  char* out_end = buffer.data();
  std::size_t at = 0;
  for (std::size_t length : piece_lengths) {
    if (filter.ended()) break;
    char* const piece = out_end + LineBreakFilter::kLead;
    text.copy(piece, length, at);
    at += length;
    out_end = filter.feed_in_place(out_end, piece, length);
  }
  out_end = filter.finish_in_place(out_end);
  return std::string(buffer.data(), out_end);
}

// Line ends at every place in and across the stretches the filter copies whole, sparse and
// dense, in pieces of every size, into a separate string and where the text stands.
TEST(LineBreaks, RandomTextsInRandomPiecesGiveTheLiteralRule) {
  // The line-end bytes, bytes one bit away from them, and ordinary ones.
  const std::string alphabet = "ab \n\r\x8D\x8C\x8E\x0B\x0C\x1A\xFF"s;
  std::mt19937 random(12);
  for (int round = 0; round < 4000; ++round) {
    // One byte in `spread` drawn from the alphabet, the rest ordinary: from every other byte to
    // one in a hundred.
    const unsigned spread = 1 + random() % 100;
    std::string text(random() % 300, 'x');
    for (char& byte : text) {
      if (random() % spread == 0) byte = alphabet[random() % alphabet.size()];
    }
    if (!text.empty() && random() % 10 == 0) text[random() % text.size()] = '\0';
    std::vector<std::size_t> piece_lengths;
    for (std::size_t at = 0; at < text.size();) {
      piece_lengths.push_back(std::min<std::size_t>(1 + random() % 80, text.size() - at));
      at += piece_lengths.back();
    }
    const std::string expected = testing::literal_line_breaks(text);

    std::string out;
    LineBreakFilter filter;
    std::size_t at = 0;
    for (std::size_t length : piece_lengths) {
      testing::feed_line_breaks(filter, std::string_view(text).substr(at, length), out);
      at += length;
    }
    testing::finish_line_breaks(filter, out);
    ASSERT_EQ(expected, out) << "round " << round;

    LineBreakFilter in_place;
    ASSERT_EQ(expected, filter_in_place(in_place, text, piece_lengths)) << "round " << round;
  }
}

}  // namespace
}  // namespace lexomat
