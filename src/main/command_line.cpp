/*
 * Settles, before any file is touched, whether the arguments end the process. With no arguments
 * the run continues. A lone --help or --version writes its text to out. Anything else writes a
 * refusal and the usage to err and gives status 2. show does all the writing and turns a failed
 * stream into status 1.
 */
#include "main/command_line.h"

#include <string>

namespace lexomat {
namespace {

// The same text answers --help and follows every refusal.
constexpr std::string_view kUsage =
    R"(Usage: lexomat            run in the current directory, answering two questions
       lexomat --help     show this text
       lexomat --version  show the version

lexomat counts the words of a word list in numbered plain-text documents and
works out how often each pair of words occurs together (co-occurrences) and
their cosines. Run it without arguments in a directory of its own that holds
the word list (NAME.txt, one word per line) and the documents text1.txt,
text2.txt, ...; it asks for NAME and the number of documents, from the
terminal or, when standard input is not a terminal, one line each from there
(a key wait first: printf '\nwords\n40\n' | lexomat).

It reads NAME.txt and text1.txt ... textN.txt, and writes into the current
directory, overwriting files of these names:
  matrix.dbf   counts: one record per document, one field per word
  coocc.dbf    co-occurrences            coocc.dat    the same, DL (UCINET)
  cosine.dbf   cosines                   cosine.dat   the same, Pajek
  varlist.sps  SPSS variable labels
  words.dbf, word.ntx, title.dbf, title.dbt, matrix2.dbf  its working tables
It shows the mean cosine, the mean of the positive cosines and the
Morvo-Tamberlinck threshold near the end of its output.

Exit status:
  0        complete run
  1        complete run, but writing to standard output failed
  2        aborted (Abort in an error box, another run working in this
           directory or a directory that cannot be locked, an internal
           error), or a wrong argument
  130      interrupted (Ctrl-C)
  128 + n  ended by signal n (143 for SIGTERM, 129 for SIGHUP)
)";

#ifndef LEXOMAT_VERSION
#error "LEXOMAT_VERSION is set by the build from the project's version"
#endif

constexpr int kExitAnswered = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitWrongArgument = 2;

// Flushing first lets a write failure show in the stream state now, so 1 replaces the status that
// was asked for.
int show(std::ostream& stream, std::string_view text, int status) {
  stream << text;
  stream.flush();
  return stream ? status : kExitOutputFailed;
}

bool is_option(std::string_view argument) {
  return argument == "--help" || argument == "--version";
}

// Names the first argument that is no option, or says that an option comes alone.
std::string refusal(std::span<const char* const> arguments) {
  // For example, "--help x" names 'x', while "--help --version" has no non-option and gets the
  // "come alone" message. A single "-h" is named as unknown.
  for (const char* argument : arguments) {
    if (!is_option(argument)) {
      return "lexomat: unknown argument '" + std::string(argument) + "'; nothing was done.\n";
    }
  }
  return "lexomat: --help and --version come alone; nothing was done.\n";
}

}  // namespace

std::optional<int> answer_command_line(std::span<const char* const> arguments, std::ostream& out,
                                       std::ostream& err) {
  if (arguments.empty()) return std::nullopt;
  // Two options together do not match here and are refused below.
  if (arguments.size() == 1) {
    const std::string_view argument = arguments[0];
    if (argument == "--help") return show(out, kUsage, kExitAnswered);
    if (argument == "--version") return show(out, "lexomat " LEXOMAT_VERSION "\n", kExitAnswered);
  }
  // The status show returns is dropped, so a refused command line exits with 2 even when err
  // cannot be written.
  show(err, refusal(arguments) + "\n" + std::string(kUsage), kExitWrongArgument);
  return kExitWrongArgument;
}

}  // namespace lexomat
