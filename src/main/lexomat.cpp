/*
 * Drives a whole run: it lays out the word table's structure, shows the start-up text, asks for
 * the word-list file and the document count, then builds the word table, loads and normalises the
 * documents and writes the matrix table. It then erases the scratch tables, runs the cosine stage
 * on the column sums and writes the variable labels. Each stage runs inside its own named
 * StageScope. The order is fixed because each stage reads the tables that the earlier ones wrote.
 */
#include "main/lexomat.h"

#include <optional>
#include <string>
#include <utility>

#include "cosine/cosine.h"
#include "main/answers.h"
#include "main/dialogue_texts.h"
#include "main/document_table.h"
#include "main/leest.h"
#include "main/matrix_table.h"
#include "main/variable_labels.h"
#include "main/word_table.h"
#include "runtime/console/console.h"
#include "runtime/files/files.h"
#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

// Every stage closes the tables it opened, and variables live in the stages, so what is left for
// a full reset is the alternate output channel.
void full_reset() {
  console().set_alternate(false);
  console().set_alternate_file("");
}

void show_startup_text() {
  Console& screen = console();
  screen.clear_screen();
  screen.line(dialogue::kAuthorLine);
  for (std::string_view row : dialogue::kStartupText) screen.line(row);
  screen.wait_key();
}

struct Answers {
  std::string word_list;
  std::string document_count;
};

Answers ask_questions() {
  Console& screen = console();
  screen.clear_screen();
  screen.line();
  screen.line();
  for (std::string_view row : dialogue::kInputRules) screen.line(row);
  screen.line();
  screen.line();
  Answers answers;
  answers.word_list = screen.accept(dialogue::kWordListPrompt);
  answers.document_count = screen.accept(dialogue::kDocumentCountPrompt);
  screen.line();
  return answers;
}

void show_notice_box() {
  Console& screen = console();
  screen.clear_screen();
  for (int row = 1; row <= 5; ++row) screen.line();
  for (std::string_view row : dialogue::kNoticeBox) screen.line(row);
  for (int row = 11; row <= 14; ++row) screen.line();
  screen.screen().flush();
}

}  // namespace

void lexomat() {
  StageScope stage("lexomat");
  full_reset();
  console().clear_screen();

  {
    StageScope word_structure("word table structure");
    build_word_table_structure();
  }

  show_startup_text();
  Answers answers = ask_questions();
  show_notice_box();

  // v1 names the word-list file, and the whole part of v2 is the last document number that the
  // following stages load, normalise and count.
  const std::string v1 = word_list_file_name(answers.word_list);
  const double v2 = document_count(answers.document_count);

  {
    StageScope words("word table");
    build_word_table(v1);
  }
  {
    StageScope documents("document table");
    build_document_table(v2);
  }
  {
    StageScope normaliser("leest");
    leest(v2);
  }
  // Stays empty when some matrix record does not hold exactly its counts; the cosine stage then
  // has no sums in hand.
  std::optional<ColumnSums> counted;
  {
    StageScope matrix("matrix table");
    counted = build_matrix_table(v2);
  }

  // Scratch tables only: a word list called temp.txt or template.txt must survive the run.
  full_reset();
  erase_files({"wftemp*.dbf", "temp*.dbf"});

  {
    StageScope co_words("cosine");
    cosine(std::move(counted));
  }

  // write_variable_labels switches alternate output to varlist.sps, so resetting both before and
  // after it keeps other stages' lines out of that file.
  full_reset();
  {
    StageScope labels("variable labels");
    write_variable_labels();
  }
  full_reset();
}

}  // namespace lexomat
