// The document table "title": record i holds the text of text<i>.txt with its line breaks
// turned into blanks.
#pragma once

namespace lexomat {

// Creates "title" from the structure table "wftemp1" and loads the documents 1 to the whole
// part of `v2`, one record each, a missing document as an empty text.
void build_document_table(double v2);

}  // namespace lexomat
