// Every way a run ends other than completing: a signal at any stage, an exception the program did
// not foresee, standard output that fails, an input that never ends. Each must leave the tables
// whole and say how the run ended through the exit status.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "e2e/run_support.h"
#include "e2e/table_check.h"

namespace lexomat::testing {
namespace {

// 1024 words and 3000 documents holding each of them twice: every stage of the run takes long
// enough to be interrupted in. The documents are links to one file.
void write_dense_corpus(const std::filesystem::path& directory) {
  std::string words;
  for (int i = 0; i < 1024; ++i) {
    std::string word = "w";
    for (int n = i, digit = 0; digit < 4; ++digit, n /= 10) word += static_cast<char>('a' + n % 10);
    words += word + "\n";
  }
  write_bytes(directory / "words.txt", words);
  std::string text;
  for (int repeat = 0; repeat < 2; ++repeat) {
    for (std::size_t at = 0; at < words.size(); at = words.find('\n', at) + 1) {
      text += words.substr(at, words.find('\n', at) - at) + " ";
    }
  }
  write_bytes(directory / "text1.txt", text);
  for (int i = 2; i <= 3000; ++i) {
    std::filesystem::create_hard_link(directory / "text1.txt",
                                      directory / ("text" + std::to_string(i) + ".txt"));
  }
}

// Generous: under the sanitizer on a loaded machine the later stages start minutes into the run.
bool wait_for_file(const std::filesystem::path& file) {
  for (int attempt = 0; attempt < 240'000; ++attempt) {
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class Endings : public ::testing::Test {
 protected:
  std::filesystem::path input_file(const std::string& input) {
    const std::filesystem::path file = scratch_.path() / "stdin";
    write_bytes(file, input);
    return file;
  }
  // Every file of `directory` but the run's input, with the table dates blanked.
  static std::map<std::string, std::string> outputs(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".txt")) continue;
      std::string bytes = read_bytes(entry.path());
      files[name] = entry.path().extension() == ".dbf" ? without_date(bytes) : bytes;
    }
    return files;
  }
  std::filesystem::path dir() const { return run_.path() / "run"; }
  void SetUp() override { std::filesystem::create_directory(dir()); }

  ScratchDirectory scratch_;
  ScratchDirectory run_;
};

struct SignalCase {
  int signal_number;
  const char* stage_file;  // created when the stage starts
  int exit_status;
};

class SignalEndings : public Endings, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalEndings, CloseEveryTableAndExitWithTheSignalStatus) {
  const SignalCase& c = GetParam();
  write_dense_corpus(dir());
  const std::filesystem::path out = scratch_.path() / "stdout";
  const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = start_lexomat(dir(), input_file(answers("words", "3000")), out_fd,
                                  scratch_.path() / "stderr");
  ::close(out_fd);
  const bool started = wait_for_file(dir() / c.stage_file);
  ::kill(pid, c.signal_number);
  const int status = wait_for_exit(pid);
  ASSERT_TRUE(started) << c.stage_file;
  EXPECT_EQ(status, c.exit_status) << c.stage_file;
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{}) << c.stage_file;
  // The shell prompt starts on a line of its own.
  EXPECT_TRUE(read_bytes(out).ends_with("\n"));
}

INSTANTIATE_TEST_SUITE_P(AtEachStage, SignalEndings,
                         ::testing::Values(SignalCase{SIGINT, "title.dbf", 130},
                                           SignalCase{SIGTERM, "matrix.dbf", 143},
                                           SignalCase{SIGHUP, "coocc.dbf", 129},
                                           SignalCase{SIGTERM, "coocc.dat", 143}),
                         [](const ::testing::TestParamInfo<SignalCase>& point) {
                           std::string name = std::string(sigabbrev_np(point.param.signal_number)) +
                                              "_at_" + point.param.stage_file;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

TEST_F(Endings, AnAllocationFailureIsAnAbortThatClosesTheTables) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
  write_dense_corpus(dir());
  // Room to start, none for the stages' record windows and matrices.
  RunResult run = run_lexomat(dir(), answers("words", "3000"), "ulimit -v 14000;");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.output.find("std::bad_alloc"), std::string::npos) << run.output.substr(0, 2000);
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{});
}

// Standard output that cannot be written: the run still writes every file as a normal run does,
// then says on stderr why the screen output was lost, with exit status 1.
TEST_F(Endings, FailingStandardOutputLosesOnlyTheScreen) {
  struct Sink {
    const char* what;
    const char* reason;
  };
  for (const Sink sink :
       {Sink{"closed pipe", "Broken pipe"}, Sink{"/dev/full", "No space left on device"}}) {
    ScratchDirectory normal;
    ScratchDirectory failing;
    for (const auto* run_dir : {&normal, &failing}) {
      write_bytes(run_dir->path() / "words.txt", "society\nscience\n2000\n");
      write_bytes(run_dir->path() / "text1.txt", "Society and science, science.");
      write_bytes(run_dir->path() / "text2.txt", "society society society 2000");
    }
    ASSERT_EQ(run_lexomat(normal.path(), answers("words", "2")).exit_status, 0);

    int out_fd = -1;
    if (std::string(sink.what) == "/dev/full") {
      out_fd = ::open("/dev/full", O_WRONLY);
    } else {
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      ::close(ends[0]);
      out_fd = ends[1];
    }
    const std::filesystem::path err = scratch_.path() / "stderr";
    const pid_t pid = start_lexomat(failing.path(), input_file(answers("words", "2")), out_fd, err);
    ::close(out_fd);
    EXPECT_EQ(wait_for_exit(pid), 1) << sink.what;
    EXPECT_NE(read_bytes(err).find(sink.reason), std::string::npos) << read_bytes(err);
    EXPECT_EQ(outputs(failing.path()), outputs(normal.path())) << sink.what;
  }
}

// An input without line ends (lexomat < /dev/zero) ends the dialogue as the end of input does, in
// bounded time and memory.
TEST_F(Endings, AnEndlessLineIsTheEndOfInput) {
  const std::filesystem::path out = scratch_.path() / "stdout";
  for (const char* input : {"/dev/zero", "/dev/null"}) {
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = start_lexomat(dir(), input, out_fd, scratch_.path() / "stderr");
    ::close(out_fd);
    EXPECT_EQ(wait_for_exit(pid), 2) << input;
    EXPECT_TRUE(read_bytes(out).ends_with("End of input: Abort.\n")) << input;
  }
}

}  // namespace
}  // namespace lexomat::testing
