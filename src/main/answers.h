// The two answers of the dialogue turned into what the run works with: the word-list file name
// and the number of documents.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// The word-list file name: the answer up to and including its first "." followed by "txt", or
// the answer followed by ".txt" when it holds no ".". The answer is not trimmed and keeps its case.
std::string word_list_file_name(std::string_view answer);

// The largest document count a run takes: the most records a table file can count. A larger
// answer (1e999 reads as infinity) is taken as this, so the document loops always end.
inline constexpr double kMaxDocumentCount = 4294967295.0;

// The number at the start of the answer once its blanks at both ends are removed: further blanks
// or tabs, an optional sign, digits, an optional decimal point with digits, an optional exponent
// (e or E, optional sign, digits). What follows is ignored, so "1.e5" reads as 1; an answer that
// does not begin with a digit after its sign (".5") gives 0. A number beyond the range of double
// reads as the largest double of its sign, one too close to zero as 0.
double document_count(std::string_view answer);

}  // namespace lexomat
