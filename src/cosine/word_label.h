// How the exported files name a word: the word of the word table, capitalised when it begins
// with a letter-like character.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// The label of a WORD value as stored (blank-padded). Trailing blanks are dropped; when the first
// byte has a code from 65 to 127 it is upper-cased (a to z only) and the rest lower-cased (A to Z
// only); any other word keeps its bytes. A blank word gives "".
std::string word_label(std::string_view stored_word);

}  // namespace lexomat
