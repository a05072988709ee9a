// Answers given by a script that a person would not type: they must never open a file other than
// the one named.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_support.h"

namespace lexomat::testing {
namespace {

TEST(ScriptedAnswers, AWordListNameHoldingANulByteOpensNothing) {
  ScratchDirectory dir;
  // `words` would be opened if the name were cut at the NUL byte.
  write_bytes(dir.path() / "words", "society\r\nscience\r\n");
  write_bytes(dir.path() / "text1.txt", "Society and science.");
  const std::string name_with_nul("words\0", 6);

  RunResult run = run_lexomat(dir.path(), answers(name_with_nul, "1") + "a\n");
  EXPECT_EQ(run.exit_status, 2) << run.output;
  EXPECT_NE(run.output.find("I/O error 101"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "matrix.dbf"));
}

}  // namespace
}  // namespace lexomat::testing
