// The document table "title" as the document stage and the normaliser leave it: written from
// texts, and read back.
#pragma once

#include <string>
#include <vector>

#include "runtime/tables/table.h"

namespace lexomat::testing {

// One record per text; a document without a text is given as "".
inline void make_document_table(const std::vector<std::string>& texts) {
  Table title = Table::create("title", {{"ti", 'M', 10, 0}, {"nd", 'N', 5, 0}});
  for (const std::string& text : texts) {
    title.append_blank();
    title.put_memo(0, text);
  }
  title.close();
}

inline std::vector<std::string> stored_texts() {
  Table title = Table::open("title");
  std::vector<std::string> texts;
  for (title.go_top(); !title.eof(); title.skip()) texts.push_back(title.memo(0));
  title.close();
  return texts;
}

}  // namespace lexomat::testing
