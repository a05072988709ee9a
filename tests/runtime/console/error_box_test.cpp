/*
 * Drives ErrorBox over a stream screen built from string streams and checks what the box prints
 * and returns. The box shows the error heading, its description lines and a choice line, then
 * reads answers by their first non-blank letter, in either case. Abort throws RunAborted and
 * Ignore asks for a confirmation first. Retry takes the place of Ignore for errors that allow it.
 * The diagnostic letters print where the error arose and return to the box, and end of input
 * counts as Abort.
 */
#include "runtime/console/error_box.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lexomat {
namespace {

// The whole box for a failed open as it first appears: the heading, two description lines and the
// choice line.
constexpr std::string_view kOpenErrorBox =
    "\nI/O error 101 in words.txt"
    "\nfile open error"
    "\nfile 'words.txt'"
    "\nAbort  Ignore  Callstack  Debug  Print  (type a/i/c/d/p) ";
// Shown after Ignore. "n" goes back to the full box, and "y" returns Recovery::ignore.
constexpr std::string_view kIgnoreWarning =
    "\nWarning: Ignoring an error may cause subsequent"
    "\nfollow-up errors or an unpredictable behaviour !"
    "\n "
    "\nAre you sure, you want to ignore this error ?"
    "\nNo,error message  Yes,ignore error  (type n/y) ";

// The error box over a stream screen, answered from `input`.
class BoxRun {
 public:
  // Fields are built in declaration order, so in_ and out_ exist before the screen takes them, and
  // the screen exists before box_ is given *screen_.
  explicit BoxRun(std::string input)
      : in_(std::move(input)), screen_(make_stream_screen(in_, out_)), box_(*screen_) {}
  Recovery handle(const RuntimeError& error) { return box_.handle(error); }
  std::string output() { return out_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::unique_ptr<Screen> screen_;
  ErrorBox box_;
};

TEST(ErrorBoxTest, AbortEndsTheRun) {
  BoxRun run("a\n");
  EXPECT_THROW(run.handle(RuntimeError::file_open("words.txt")), RunAborted);
  EXPECT_EQ(run.output(), std::string(kOpenErrorBox) + "a");
}

TEST(ErrorBoxTest, IgnoreNeedsConfirmation) {
  BoxRun run("i\ny\n");
  EXPECT_EQ(run.handle(RuntimeError::file_open("words.txt")), Recovery::ignore);
  EXPECT_EQ(run.output(), std::string(kOpenErrorBox) + "i" + std::string(kIgnoreWarning) + "y");
}

TEST(ErrorBoxTest, AnswersAreMatchedByTheirFirstNonBlankLetter) {
  BoxRun run("  IGNORE\n  Yes\n");
  EXPECT_EQ(run.handle(RuntimeError::file_open("words.txt")), Recovery::ignore);
}

TEST(ErrorBoxTest, DecliningTheConfirmationShowsTheBoxAgain) {
  BoxRun run("i\nn\na\n");
  EXPECT_THROW(run.handle(RuntimeError::file_open("words.txt")), RunAborted);
  EXPECT_EQ(run.output(), std::string(kOpenErrorBox) + "i" + std::string(kIgnoreWarning) + "n" +
                              std::string(kOpenErrorBox) + "a");
}

TEST(ErrorBoxTest, UnknownAnswerShowsTheChoicesAgain) {
  // An empty or unknown answer repeats only the choice line, not the heading and description.
  BoxRun run("\nx\na\n");
  EXPECT_THROW(run.handle(RuntimeError::file_open("words.txt")), RunAborted);
  constexpr std::string_view kChoiceLine =
      "\nAbort  Ignore  Callstack  Debug  Print  (type a/i/c/d/p) ";
  EXPECT_EQ(run.output(), std::string(kOpenErrorBox) + std::string(kChoiceLine) + "x" +
                              std::string(kChoiceLine) + "a");
}

TEST(ErrorBoxTest, DiagnosticsShowWhereTheErrorAroseAndReturnToTheBox) {
  for (const char* diagnostic : {"c", "d", "p"}) {
    StageScope stage("word table");
    // Each diagnostic letter is followed by "i" and "y", which only work if the box is shown again
    // after the diagnostic.
    BoxRun run(std::string(diagnostic) + "\ni\ny\n");
    EXPECT_EQ(run.handle(RuntimeError::file_open("words.txt")), Recovery::ignore) << diagnostic;
    std::string out = run.output();
    EXPECT_NE(out.find("word table"), std::string::npos) << out;
    EXPECT_NE(out.find("open"), std::string::npos) << out;
    EXPECT_EQ(out.find(kOpenErrorBox), 0u);
    // Searching from offset 1 finds a second full box, the one shown after the diagnostic.
    EXPECT_NE(out.find(kOpenErrorBox, 1), std::string::npos) << "box shown again: " << out;
  }
}

TEST(ErrorBoxTest, EndOfInputAnywhereIsAbort) {
  for (const char* input : {"", "i\n", "i\nn\n", "x\n"}) {
    BoxRun run(input);
    EXPECT_THROW(run.handle(RuntimeError::file_open("words.txt")), RunAborted) << input;
  }
}

TEST(ErrorBoxTest, RetryableErrorOffersRetryInPlaceOfIgnore) {
  RuntimeError failure =
      RuntimeError::file_failure("write", "coocc.dat", "No space left on device");
  BoxRun retry("r\n");
  EXPECT_EQ(retry.handle(failure), Recovery::retry);
  EXPECT_EQ(retry.output(),
            "\nI/O error 102 in coocc.dat"
            "\nfile write error"
            "\nfile 'coocc.dat'"
            "\nNo space left on device"
            "\nAbort  Retry  Callstack  Debug  Print  (type a/r/c/d/p) r");

  // "i" and "y" are both unknown here, so the choice line repeats until the input ends, which
  // aborts.
  BoxRun ignore("i\ny\n");  // Ignore is not on offer
  EXPECT_THROW(ignore.handle(failure), RunAborted);
}

// An error after which nothing can go on offers neither Ignore nor Retry, only Abort and the
// diagnostics, which return to the box.
TEST(ErrorBoxTest, AbortOnlyErrorOffersNoWayOn) {
  RuntimeError failure = RuntimeError::failed_close("title.dbf", "Input/output error");
  const std::string box =
      "\nI/O error 102 in title.dbf"
      "\nfile write error"
      "\nfile 'title.dbf'"
      "\nInput/output error"
      "\nAbort  Callstack  Debug  Print";
  // "r" and "i" are no choices here, "c" prints the diagnostics, the empty line repeats the
  // choices, and "a" aborts.
  BoxRun run("r\ni\nc\n\na\n");
  EXPECT_THROW(run.handle(failure), RunAborted);
  const std::string output = run.output();
  EXPECT_EQ(output.substr(0, box.size()), box);
  EXPECT_NE(output.find("Operation: write"), std::string::npos) << output;
  EXPECT_EQ(output.find("Retry"), std::string::npos) << output;
  EXPECT_EQ(output.find("Ignore"), std::string::npos) << output;
}

TEST(ErrorBoxTest, OverflowBoxShowsItsDescriptionLines) {
  BoxRun run("a\n");
  // Traced: 100000 is shown with two decimals and exceeds a field five wide with no decimals,
  // N5.0, giving run-time error 205.
  EXPECT_THROW(run.handle(RuntimeError::numeric_overflow("V1", 100000, 5, 0)), RunAborted);
  EXPECT_EQ(run.output(),
            "\nRun-time error 205 in V1"
            "\nfield assignment"
            "\nnumeric field overflow in assign"
            "\n100000.00 = 100000 > N5.0 field"
            "\nRTE 205 (illegal field value)"
            "\nAbort  Ignore  Callstack  Debug  Print  (type a/i/c/d/p) a");
}

}  // namespace
}  // namespace lexomat
