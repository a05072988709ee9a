// The word table words.dbf: one record per distinct normalised word of the user's word list,
// in the order the words first occur there.
#pragma once

#include <string>

namespace lexomat {

// The structure table "wftemp1" and the empty word table made from it, before the dialogue.
void build_word_table_structure();

// Imports the word-list file `v1`, normalises and de-duplicates its entries, and keeps at most
// 1024 words (showing the word-limit warning when there are more).
void build_word_table(const std::string& v1);

}  // namespace lexomat
