// The console at a real terminal, driven through tmux: where every text of the dialogue stands,
// the closing screen, and Ctrl-C restoring the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_support.h"
#include "e2e/table_check.h"
#include "main/dialogue_texts.h"

namespace lexomat::testing {
namespace {

std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string without_trailing_blanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// One tmux session (80 x 25 unless given) on a server of its own, running lexomat in a directory.
// When lexomat ends, its exit status, the terminal settings and what the shell would read next
// are written to files of the directory.
class TerminalSession {
 public:
  // A server of its own for every session: a server that was just killed may still be going away
  // while the next session of the same test starts.
  static std::string unique_server_name() {
    static int sessions = 0;
    return "lexomat-test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
  }

  explicit TerminalSession(const std::filesystem::path& directory, int columns = 80, int rows = 25)
      : server_(unique_server_name()), directory_(directory) {
    std::string program = "cd " + shell_quoted(directory.string()) + " && " +
                          shell_quoted(LEXOMAT_BINARY) +
                          "; echo $? > exit-status; stty -a > terminal-settings;"
                          " timeout 1 cat > left-for-shell; echo >> left-for-shell; sleep 60";
    tmux("new-session -d -s run -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + shell_quoted(program));
  }
  ~TerminalSession() { tmux("kill-server"); }

  static bool available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

  std::vector<std::string> rows() {
    std::string screen = tmux("capture-pane -p -t run");
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
      rows.push_back(without_trailing_blanks(std::string_view(screen).substr(start, end - start)));
    rows.resize(25);
    return rows;
  }

  // Waits until `row` reads `text` (trailing blanks aside); false after a few seconds.
  bool wait_for_row(std::size_t row, std::string_view text) {
    return wait_until([&] { return rows()[row] == without_trailing_blanks(text); });
  }

  // The whole history, lines the terminal wrapped joined again.
  std::string transcript() { return tmux("capture-pane -p -J -S -1000 -t run"); }

  void type(const std::string& text) { tmux("send-keys -t run -l " + shell_quoted(text)); }
  void press(const std::string& key) { tmux("send-keys -t run " + key); }

  // The exit status once lexomat has ended, or -1.
  int exit_status() {
    const std::filesystem::path file = directory_ / "exit-status";
    if (!wait_until([&] { return std::filesystem::exists(file) && !read_bytes(file).empty(); }))
      return -1;
    return std::stoi(read_bytes(file));
  }
  std::string terminal_settings() { return file_once_written("terminal-settings"); }
  // What was typed during the run and reached the shell after it (the file ends with a line
  // break of its own).
  std::string left_for_shell() { return file_once_written("left-for-shell"); }

 private:
  std::string tmux(const std::string& arguments) {
    return command_output("tmux -L " + server_ + " " + arguments + " 2>/dev/null");
  }
  std::string file_once_written(const char* name) {
    const std::filesystem::path file = directory_ / name;
    wait_until([&] { return std::filesystem::exists(file) && !read_bytes(file).empty(); });
    return read_bytes(file);
  }
  static bool wait_until(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string server_;
  std::filesystem::path directory_;
};

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
  void write_worked_example() {
    write_bytes(dir_.path() / "words.txt", "society\nscience\n2000\n");
    write_bytes(dir_.path() / "text1.txt", "Society and science, science.");
    write_bytes(dir_.path() / "text2.txt", "society society society 2000");
  }
  // Answers the start-up key and the two questions.
  static void answer(TerminalSession& session, const std::string& word_list,
                     const std::string& count) {
    ASSERT_TRUE(session.wait_for_row(21, "Press any key to continue ... "));
    session.type("x");
    ASSERT_TRUE(session.wait_for_row(7, dialogue::kWordListPrompt));
    session.type(word_list);
    session.press("Enter");
    ASSERT_TRUE(session.wait_for_row(8, dialogue::kDocumentCountPrompt));
    session.type(count);
    session.press("Enter");
  }
  ScratchDirectory dir_;
};

TEST_F(Terminal, DialogueRowsAndColumns) {
  TerminalSession session(dir_.path());
  ASSERT_TRUE(session.wait_for_row(21, "Press any key to continue ... "));
  std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], dialogue::kAuthorLine);
  for (std::size_t i = 0; i < dialogue::kStartupText.size(); ++i)
    EXPECT_EQ(rows[2 + i], without_trailing_blanks(dialogue::kStartupText[i])) << "row " << 2 + i;

  session.type("x");
  ASSERT_TRUE(session.wait_for_row(7, dialogue::kWordListPrompt));
  session.type("nothere");
  ASSERT_TRUE(session.wait_for_row(7, std::string(dialogue::kWordListPrompt) + "nothere"));
  session.press("Enter");
  ASSERT_TRUE(session.wait_for_row(8, dialogue::kDocumentCountPrompt));
  rows = session.rows();
  EXPECT_EQ(rows[3], without_trailing_blanks(dialogue::kInputRules[0]));
  EXPECT_EQ(rows[4], without_trailing_blanks(dialogue::kInputRules[1]));
  EXPECT_EQ(rows[7].find("nothere"), 37u);
  session.type("2");
  session.press("Enter");

  // The missing word list brings up the error box over the notice box; Abort ends the run and
  // gives back the rows under the box.
  ASSERT_TRUE(session.wait_for_row(6, dialogue::kNoticeBox[0]));
  session.type("a");
  EXPECT_EQ(session.exit_status(), 2);
  rows = session.rows();
  for (std::size_t i = 0; i < dialogue::kNoticeBox.size(); ++i)
    EXPECT_EQ(rows[6 + i], without_trailing_blanks(dialogue::kNoticeBox[i])) << "row " << 6 + i;
  // The screen says how the run ended, on a line of its own.
  EXPECT_NE(session.transcript().find("\nThe run was aborted.\n"), std::string::npos);
}

TEST_F(Terminal, WordLimitWarningWaitsForOneKey) {
  std::string list;
  for (int i = 0; i < 1025; ++i)
    list += "w" + std::string(1, char('a' + i / 676 % 26)) + char('a' + i / 26 % 26) +
            char('a' + i % 26) + "x\n";
  write_bytes(dir_.path() / "words.txt", list);
  TerminalSession session(dir_.path());
  answer(session, "words", "0");
  ASSERT_TRUE(session.wait_for_row(5, "Press any key to continue ... "));
  std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "Only the first 1024 words will be included.");
  EXPECT_EQ(rows[3], "If you want to escape, use Ctrl-Alt-C.");
  session.type("x");
  EXPECT_EQ(session.exit_status(), 0);
}

TEST_F(Terminal, ClosingStatisticsWithTheLabelsBelowThem) {
  write_worked_example();
  TerminalSession session(dir_.path());
  answer(session, "words", "2");
  ASSERT_EQ(session.exit_status(), 0);
  std::vector<std::string> rows = session.rows();
  EXPECT_EQ(rows[10], "     The mean of the cosine of the lower triangle is  :  0.422");
  EXPECT_EQ(rows[11], "     but when the zeros are not included (cosine > 0) :  0.632");
  EXPECT_EQ(rows[12], "     The Morvo-Tamberlinck threshold is               :  0.632");
  EXPECT_EQ(rows[16], "variable label");
  EXPECT_EQ(rows[17], "var1  'SOCIETY '/");
  EXPECT_EQ(rows[20], ".");
}

TEST_F(Terminal, CtrlCAtAPromptRestoresTheTerminal) {
  TerminalSession session(dir_.path());
  ASSERT_TRUE(session.wait_for_row(21, "Press any key to continue ... "));
  session.type("x");
  ASSERT_TRUE(session.wait_for_row(7, dialogue::kWordListPrompt));
  session.press("C-c");
  EXPECT_EQ(session.exit_status(), 130);
  const std::string settings = session.terminal_settings();
  EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
  EXPECT_NE(settings.find(" echo "), std::string::npos) << settings;
}

TEST_F(Terminal, CtrlCDuringTheRunClosesTheTablesAndRestoresTheTerminal) {
  // A billion missing documents keep the document stage busy for minutes.
  write_bytes(dir_.path() / "words.txt", "bee\nhive\n");
  TerminalSession session(dir_.path());
  answer(session, "words", "1e9");
  ASSERT_TRUE(session.wait_for_row(7, dialogue::kNoticeBox[1]));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.press("C-c");
  EXPECT_EQ(session.exit_status(), 130);
  const std::string settings = session.terminal_settings();
  EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
  EXPECT_NE(settings.find(" echo "), std::string::npos) << settings;
  // The document table was closed properly: its header counts exactly the records it holds.
  const std::string title = read_bytes(dir_.path() / "title.dbf");
  ASSERT_GE(title.size(), 97u);
  std::uint32_t count = static_cast<unsigned char>(title[4]) |
                        static_cast<unsigned char>(title[5]) << 8 |
                        static_cast<unsigned char>(title[6]) << 16 |
                        static_cast<std::uint32_t>(static_cast<unsigned char>(title[7])) << 24;
  EXPECT_GT(count, 0u);
  EXPECT_EQ(title.size(), 97u + 16u * count);
}

// Alt-C and Ctrl-Alt-C, the escape the screens name.
const std::vector<std::string> kInterruptKeys{"M-c", "C-M-c"};

TEST_F(Terminal, KeysTypedDuringTheRunAreNotShownAndTheEscapeKeysInterruptIt) {
  for (const std::string& key : kInterruptKeys) {
    ScratchDirectory dir;
    write_bytes(dir.path() / "words.txt", "bee\nhive\n");
    TerminalSession session(dir.path());
    answer(session, "words", "1e9");  // a billion missing documents: minutes of work
    ASSERT_TRUE(session.wait_for_row(7, dialogue::kNoticeBox[1]));
    session.type("hello");
    session.press("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(session.transcript().find("hello"), std::string::npos) << key;
    session.press(key);
    EXPECT_EQ(session.exit_status(), 130) << key;
    EXPECT_EQ(session.left_for_shell(), "\n") << key;
    const std::string settings = session.terminal_settings();
    EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
    EXPECT_NE(settings.find(" echo "), std::string::npos) << settings;
    EXPECT_EQ(damaged_tables(dir.path()), std::vector<std::string>{}) << key;
  }
}

TEST_F(Terminal, TheEscapeKeysInterruptAtTheWordLimitWarning) {
  std::string list;
  for (int i = 0; i < 1025; ++i)
    list += "w" + std::string(1, char('a' + i / 676 % 26)) + char('a' + i / 26 % 26) +
            char('a' + i % 26) + "x\n";
  for (const std::string& key : kInterruptKeys) {
    ScratchDirectory dir;
    write_bytes(dir.path() / "words.txt", list);
    TerminalSession session(dir.path());
    answer(session, "words", "0");
    ASSERT_TRUE(session.wait_for_row(3, "If you want to escape, use Ctrl-Alt-C."));
    ASSERT_TRUE(session.wait_for_row(5, "Press any key to continue ... "));
    session.press(key);
    EXPECT_EQ(session.exit_status(), 130) << key;
    EXPECT_EQ(damaged_tables(dir.path()), std::vector<std::string>{}) << key;
  }
}

TEST_F(Terminal, ASmallTerminalGetsTheScreensLineByLineWithEveryValueReadable) {
  write_worked_example();
  TerminalSession session(dir_.path(), 60, 20);
  ASSERT_TRUE(session.wait_for_row(19, "Press any key to continue ... "));
  session.type("x");
  ASSERT_TRUE(session.wait_for_row(19, dialogue::kWordListPrompt));
  session.type("words");
  session.press("Enter");
  ASSERT_TRUE(session.wait_for_row(19, dialogue::kDocumentCountPrompt));
  session.type("2");
  session.press("Enter");
  ASSERT_EQ(session.exit_status(), 0);
  const std::string transcript = session.transcript();
  for (const char* line : {"The terminal is smaller than 80 x 25: the screens follow line by line.",
                           "     The mean of the cosine of the lower triangle is  :  0.422\n",
                           "     but when the zeros are not included (cosine > 0) :  0.632\n",
                           "     The Morvo-Tamberlinck threshold is               :  0.632\n",
                           "var1  'SOCIETY '/\n"}) {
    EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
  }
}

}  // namespace
}  // namespace lexomat::testing
