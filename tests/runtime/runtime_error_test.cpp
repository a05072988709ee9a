#include "runtime/runtime_error.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lexomat {
namespace {

using testing::ScriptedErrors;

// Users quote the numbers and the box's choices follow the offer: both are fixed per error.
TEST(RuntimeErrorTest, EachErrorHasItsNumberClassAndOffer) {
  struct Case {
    RuntimeError error;
    const char* error_class;
    int number;
    Offer offer;
  };
  const Case cases[] = {
      {RuntimeError::file_open("words.txt"), "I/O", 101, Offer::abort_or_ignore},
      {RuntimeError::printer_not_ready(), "I/O", 102, Offer::abort_or_ignore},
      {RuntimeError::file_failure("create", "coocc.dat", "Disk full"), "I/O", 102,
       Offer::abort_or_retry},
      {RuntimeError::failed_close("title.dbf", "Input/output error"), "I/O", 102,
       Offer::abort_only},
      {RuntimeError::numeric_overflow("V1", 1e6, 5, 0), "Run-time", 205, Offer::abort_or_ignore},
      {RuntimeError::character_overflow("WORD"), "Run-time", 206, Offer::abort_or_ignore},
      {RuntimeError::memo_read("TEXT"), "Run-time", 301, Offer::abort_or_ignore},
      {RuntimeError::table_structure("matrix", "too many fields"), "Run-time", 1003,
       Offer::abort_only},
      {RuntimeError::damaged_table("words"), "Run-time", 1004, Offer::abort_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.place);
    EXPECT_EQ(c.error.error_class, c.error_class);
    EXPECT_EQ(c.error.number, c.number);
    EXPECT_EQ(c.error.offer, c.offer);
  }
}

// Whatever the answer, a fatal error ends the run, as Abort does; a failure met on the way out
// (a file still open being closed) then ends it too, without a box that would ask again.
TEST(RuntimeErrorTest, FatalErrorEndsTheRunWhateverTheAnswer) {
  for (ScriptedErrors::Choice answer :
       {ScriptedErrors::Choice::ignore, ScriptedErrors::Choice::retry,
        ScriptedErrors::Choice::abort}) {
    ScriptedErrors errors({answer, ScriptedErrors::Choice::retry});
    EXPECT_THROW(raise_fatal(RuntimeError::damaged_table("words")), RunAborted);
    EXPECT_THROW(raise_for_retry(RuntimeError::file_failure("write", "cosine.dat", "Disk full")),
                 RunAborted);
    EXPECT_THROW(raise_error(RuntimeError::file_open("words.txt")), RunAborted);
    EXPECT_EQ(errors.seen.size(), 1u);
  }
}

TEST(RuntimeErrorTest, FailureGoesOnOnlyAfterRetry) {
  const RuntimeError failure = RuntimeError::file_failure("write", "coocc.dat", "Disk full");
  ScriptedErrors errors({ScriptedErrors::Choice::retry, ScriptedErrors::Choice::ignore});
  EXPECT_NO_THROW(raise_for_retry(failure));
  EXPECT_THROW(raise_for_retry(failure), RunAborted);
}

TEST(RuntimeErrorTest, WithoutAHandlerEveryErrorAborts) {
  ErrorHandler* previous = install_error_handler(nullptr);
  EXPECT_THROW(raise_error(RuntimeError::file_open("words.txt")), RunAborted);
  install_error_handler(previous);
}

}  // namespace
}  // namespace lexomat
