/*
 * Drives Console through StringConsole, which supplies scripted input and gathers the screen
 * output as one string, and checks the transcript that results. Each console line writes its break
 * before its text, a key wait takes one keystroke, and answers are echoed after their prompt
 * without their line end. Lines can also be copied to an alternate file with LF breaks and to a
 * printer file with CR LF breaks. Positioned text reaches the screen only. File errors go to
 * ScriptedErrors, whose answers decide whether the run goes on or throws RunAborted.
 */
#include "runtime/console/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"

namespace lexomat {
namespace {

using testing::read_bytes;
using testing::ScratchDirectory;
using testing::ScriptedErrors;
using testing::StringConsole;

constexpr std::string_view kFirstPrompt = "     Name of file with words       ? ";
constexpr std::string_view kSecondPrompt = "     How many files with texts     ? ";

TEST(ConsoleTest, KeyWaitAndAnswersMakeAScreenLikeTranscript) {
  // The key wait takes the 'x', so the first answer is "words", and its CR LF counts as one line
  // end.
  StringConsole io("xwords\r\n12\n");
  Console& con = io.console();
  con.clear_screen();
  con.line("first");
  con.wait_key();
  EXPECT_EQ(con.accept(kFirstPrompt), "words");
  EXPECT_EQ(con.accept(kSecondPrompt), "12");
  con.line();
  EXPECT_EQ(io.output(),
            "\nfirst"
            "\nPress any key to continue ... "
            "\n     Name of file with words       ? words"
            "\n     How many files with texts     ? 12"
            "\n");
}

TEST(ConsoleTest, EndOfInputGivesEmptyAnswersAndDoesNotWait) {
  StringConsole io("");
  Console& con = io.console();
  con.wait_key();
  EXPECT_EQ(con.accept(kFirstPrompt), "");
  EXPECT_EQ(con.accept(kSecondPrompt), "");
  // The key wait still prints its message and a break, and each prompt still starts its own line,
  // though no answer follows.
  EXPECT_EQ(io.output(), "\nPress any key to continue ... \n" + std::string(kFirstPrompt) + "\n" +
                             std::string(kSecondPrompt));
}

TEST(ConsoleTest, ACrLfPairIsOneLineEndForKeyWaitsAndAnswers) {
  StringConsole io("\r\nwords\r\n12\r\n\r\n");
  Console& con = io.console();
  // The first key wait takes the whole opening CR LF. If it took the CR alone, the first accept
  // would read the LF left behind as an empty answer.
  con.wait_key();
  EXPECT_EQ(con.accept(kFirstPrompt), "words");
  EXPECT_EQ(con.accept(kSecondPrompt), "12");
  con.wait_key();
  EXPECT_EQ(con.accept(kFirstPrompt), "");  // the key wait took the whole CR LF
}

TEST(ConsoleTest, AnswersAreBoundedAndAnEndlessLineEndsTheInput) {
  const std::string long_answer(5000, 'a');
  StringConsole io("k" + long_answer + "\nnext\n" + std::string(2 << 20, '\0') + "\nlater\n");
  Console& con = io.console();
  con.wait_key();
  // An answer keeps its first 4096 bytes and the rest of its line is dropped, which is why the
  // next accept reads "next".
  EXPECT_EQ(con.accept(kFirstPrompt), long_answer.substr(0, 4096));
  EXPECT_EQ(con.accept(kFirstPrompt), "next");
  // The 2097152 NUL bytes with no break count as an endless line, which ends the input, so this
  // answer is empty.
  EXPECT_EQ(con.accept(kFirstPrompt), "");
  EXPECT_EQ(con.accept(kFirstPrompt), "");  // what follows the endless line is never read
}

TEST(ConsoleTest, StreamErrorBoxEchoesRepliesAndGivesUpAfterTwentyThatAreNoChoice) {
  const std::vector<std::string> lines{"I/O error 101 in x"};
  const std::vector<std::string> choices{"Abort", "Retry"};
  const std::string choice_line = "\nAbort  Retry  (type a/r) ";
  {
    // "x" is no choice, so the choice line comes again. " r" picks Retry, index 1, by its first
    // non-blank letter, and each reply is echoed as typed.
    StringConsole io("x\r\n r\r\n");
    EXPECT_EQ(io.console().screen().choose(lines, choices), 1u);
    EXPECT_EQ(io.output(), "\nI/O error 101 in x" + choice_line + "x" + choice_line + " r");
  }
  {
    std::string replies;
    for (int i = 0; i < 20; ++i) replies += "yes\n";
    // The "a" after twenty unmatched replies is never reached, because the box gives up first and
    // returns no choice.
    StringConsole io(replies + "a\n");
    EXPECT_EQ(io.console().screen().choose(lines, choices), std::nullopt);
    EXPECT_TRUE(io.output().ends_with(choice_line + "yes\nNo choice in 20 replies: Abort."));
  }
  {
    StringConsole io("x\n");
    EXPECT_EQ(io.console().screen().choose(lines, choices), std::nullopt);
    EXPECT_TRUE(io.output().ends_with(choice_line + "x" + choice_line + "\nEnd of input: Abort."));
  }
}

TEST(ConsoleTest, ControlBytesReachATerminalAsMarksWithTheLineStructureKept) {
  std::istringstream in("\x1b]0;title\x07\n");
  std::ostringstream out;
  // With marks_for_control_bytes, ESC, DEL, tab and BEL reach the output as '?', while the breaks
  // from write_line stay real.
  std::unique_ptr<Screen> screen = make_stream_screen(in, out, {.marks_for_control_bytes = true});
  screen->write_line("a\x1b[2Jb\x7f");
  screen->set_position(3, 2);
  screen->write("\tx");
  screen->write_line("");
  EXPECT_EQ(screen->read_line(), "\x1b]0;title\x07");  // the answer itself is kept
  screen->flush();
  // Traced: "a\x1b[2Jb\x7f" becomes "a?[2Jb?". set_position(3, 2) starts a new line indented by
  // two spaces, where the tab shows as '?'. The echoed answer is marked the same way.
  EXPECT_EQ(out.str(), "\na?[2Jb?\n  ?x\n?]0;title?");
}

TEST(ConsoleTest, AnswerWithoutFinalLineBreakIsStillRead) {
  StringConsole io("k3 files");
  io.console().wait_key();
  EXPECT_EQ(io.console().accept(kSecondPrompt), "3 files");
}

TEST(ConsoleTest, PositionedTextStandsOnItsOwnIndentedLine) {
  StringConsole io;
  Console& con = io.console();
  con.line("before");
  con.clear_screen();
  con.say_at(10, 5, "Mean: 0.422");
  // Traced: "     Mean: 0.422" ends at column 16, so four spaces bring "x" to column 20.
  con.say_at(10, 20, "x");  // to the right on the same row: continues the line
  con.say_at(11, 5, "Two");
  con.say_at(11, 2, "back");  // left of what stands there: a line of its own
  // Neither clearing a row nor setting a position writes anything, and the next line() starts
  // unindented.
  con.clear_row_from(15, 5);
  con.set_position(15, 5);
  con.line("after");
  EXPECT_EQ(io.output(),
            "\nbefore"
            "\n     Mean: 0.422    x"
            "\n     Two"
            "\n  back"
            "\nafter");
}

TEST(ConsoleTest, CopyChannelsCopyOnlyConsoleLinesWhileOn) {
  ScratchDirectory dir;
  StringConsole io;
  Console& con = io.console();
  con.line("screen only");
  con.set_alternate_file("varlist.sps");
  con.set_alternate(true);
  con.set_printer(true);  // the default destination: nothing reaches any file
  con.line("to alternate");
  con.set_printer_file("coocc.dat");
  con.line("to both");
  // Positioned text is copied to neither file, but the empty line() after it is, as a bare break
  // in each.
  con.say_at(3, 4, "positioned");
  con.line();
  con.set_printer(false);
  con.set_alternate(false);
  con.line("screen again");
  con.close_files();
  EXPECT_EQ(read_bytes("varlist.sps"), "\nto alternate\nto both\n");
  EXPECT_EQ(read_bytes("coocc.dat"), "\r\nto both\r\n");
  EXPECT_EQ(io.output(), "\nscreen only\nto alternate\nto both\n    positioned\n\nscreen again");
}

TEST(ConsoleTest, NamingACopyFileClosesThePreviousOneAndTruncatesTheNew) {
  ScratchDirectory dir;
  testing::write_bytes("cosine.dat", "old contents");
  testing::write_bytes("varlist.sps", "old contents");
  StringConsole io;
  Console& con = io.console();
  con.set_printer(true);
  con.set_printer_file("coocc.dat");
  con.line("dl");
  // Naming the new printer file closes coocc.dat with what it holds and truncates cosine.dat at
  // once.
  con.set_printer_file("cosine.dat");
  EXPECT_EQ(read_bytes("coocc.dat"), "\r\ndl");
  EXPECT_EQ(read_bytes("cosine.dat"), "");
  con.line("pajek");
  con.set_alternate_file("varlist.sps");
  con.set_alternate(true);
  con.line("label");
  // An empty alternate name closes varlist.sps and stops the alternate copy, while the printer
  // copy goes on.
  con.set_alternate_file("");
  con.line("not copied");
  con.close_files();
  EXPECT_EQ(read_bytes("coocc.dat"), "\r\ndl");
  EXPECT_EQ(read_bytes("cosine.dat"), "\r\npajek\r\nlabel\r\nnot copied");
  EXPECT_EQ(read_bytes("varlist.sps"), "\nlabel");
}

TEST(ConsoleTest, UncreatablePrinterFileIgnoredLeavesNoDestination) {
  ScratchDirectory dir;
  ScriptedErrors errors;  // Ignore every error
  StringConsole io;
  Console& con = io.console();
  con.set_printer(true);
  con.set_printer_file("missing/coocc.dat");
  ASSERT_EQ(errors.seen.size(), 1u);
  EXPECT_EQ(errors.seen[0].error_class, "I/O");
  EXPECT_EQ(errors.seen[0].number, 101);
  EXPECT_EQ(errors.seen[0].description,
            (std::vector<std::string>{"file open error", "file 'missing/coocc.dat'"}));
  con.line("dl line");

  // No destination now: switching printer output on is refused, and the next file named stays
  // empty because printer output is off.
  con.set_printer(true);
  ASSERT_EQ(errors.seen.size(), 2u);
  EXPECT_EQ(errors.seen[1].error_class, "I/O");
  EXPECT_EQ(errors.seen[1].number, 102);
  EXPECT_EQ(errors.seen[1].offer, Offer::abort_or_ignore);
  con.set_printer_file("cosine.dat");
  con.line("pajek line");
  con.close_files();
  EXPECT_EQ(read_bytes("cosine.dat"), "");
  EXPECT_EQ(io.output(), "\ndl line\npajek line");
}

TEST(ConsoleTest, UncreatableAlternateFileIgnoredSendsLinesToTheScreenOnly) {
  ScratchDirectory dir;
  ScriptedErrors errors;
  StringConsole io;
  Console& con = io.console();
  con.set_alternate_file("missing/varlist.sps");
  con.set_alternate(true);
  con.line("variable label");
  con.close_files();
  ASSERT_EQ(errors.seen.size(), 1u);
  EXPECT_EQ(errors.seen[0].number, 101);
  EXPECT_EQ(io.output(), "\nvariable label");
}

TEST(ConsoleTest, AbortAtAnUncreatableCopyFileEndsTheRun) {
  ScratchDirectory dir;
  ScriptedErrors errors({ScriptedErrors::Choice::abort});
  StringConsole io;
  // The Abort answer makes set_printer_file itself throw RunAborted.
  EXPECT_THROW(io.console().set_printer_file("missing/coocc.dat"), RunAborted);
}

TEST(ConsoleTest, InstalledConsoleIsTheProcessConsole) {
  StringConsole io;
  EXPECT_EQ(&console(), &io.console());
  console().line("through console()");
  EXPECT_EQ(io.output(), "\nthrough console()");
}

}  // namespace
}  // namespace lexomat
