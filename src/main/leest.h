// The text normaliser: rewrites every document of the document table into the form in which
// words are counted.
#pragma once

namespace lexomat {

// Normalises the texts of documents 1 to the whole part of `v2` in place.
void leest(double v2);

}  // namespace lexomat
