// The form in which a document's words are counted: upper case, framed by one blank at each end,
// punctuation, tabs and word-final S's turned into blanks.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// Upper-cases a-z (no other byte), removes the trailing and then the leading blanks (code 32
// only), puts one blank before and after, and then, in one pass, turns into blanks:
//   - every - , ; : . ' " ) and (;
//   - every run of S's that a blank follows once those characters have become blanks (so an S
//     before ! ? / \ or a tab stays, while an S before any of the characters above goes);
//   - every ! ? / \ and tab.
// Every change after the framing replaces one byte by a blank, so the result is the trimmed text
// plus 2 bytes long.
std::string normalise_text(std::string_view text);

}  // namespace lexomat
