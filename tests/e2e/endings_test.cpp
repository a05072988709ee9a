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

// Waits until `file` holds more than `bytes`; false when it never does.
bool wait_for_size(const std::filesystem::path& file, std::uintmax_t bytes) {
  for (int attempt = 0; attempt < 240'000; ++attempt) {
    std::error_code missing;
    if (std::filesystem::file_size(file, missing) > bytes && !missing) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The record count a table file's header states.
std::uint32_t header_record_count(const std::filesystem::path& table) {
  const std::string bytes = read_bytes(table);
  return bytes.size() < 8 ? 0 : table_check::little_endian(bytes, 4, 4);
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

  // Starts a run on the corpus of dir() answering `input`, waits until `stage_file` appears and
  // then calls `send` with the process id. The run's exit status, and whether it counts: a run
  // that had ended before its signal reached it (a complete run exits 0 only then) is void.
  struct SignalledRun {
    int exit_status = -1;
    bool stage_reached = false;
    bool void_run = false;
  };
  template <typename Send>
  SignalledRun signal_run(const std::string& input, const std::filesystem::path& stage_file,
                          Send send, const StartOptions& options = {}) {
    const std::filesystem::path out = scratch_.path() / "stdout";
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid =
        start_lexomat(dir(), input_file(input), out_fd, scratch_.path() / "stderr", options);
    ::close(out_fd);
    SignalledRun run;
    run.stage_reached = wait_for_file(stage_file);
    send(pid);
    run.exit_status = wait_for_exit(pid);
    run.void_run = run.exit_status == 0;
    return run;
  }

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
  const SignalledRun run = signal_run(answers("words", "3000"), dir() / c.stage_file,
                                      [&](pid_t pid) { ::kill(pid, c.signal_number); });
  ASSERT_TRUE(run.stage_reached) << c.stage_file;
  if (run.void_run) GTEST_SKIP() << "void: the run ended before its signal was sent";
  EXPECT_EQ(run.exit_status, c.exit_status) << c.stage_file;
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{}) << c.stage_file;
  // The shell prompt starts on a line of its own.
  EXPECT_TRUE(read_bytes(scratch_.path() / "stdout").ends_with("\n"));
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

struct RepeatedSignal {
  const char* name;
  int first;
  int second;
  bool second_to_group;  // as timeout sends it: the process, then its process group
  const char* stage_file;
  // That of the first signal. The kernel hands over the lower-numbered of two signals pending at
  // once first, so each case sends the lower-numbered one first, whatever the machine's load.
  int exit_status;
};

class RepeatedSignals : public Endings, public ::testing::WithParamInterface<RepeatedSignal> {};

// A second signal before the run noticed the first changes nothing: the tables close as after
// one, and the status is the first one's.
TEST_P(RepeatedSignals, EndTheRunAsOneSignalDoes) {
  const RepeatedSignal& c = GetParam();
  write_dense_corpus(dir());
  const SignalledRun run = signal_run(
      answers("words", "3000"), dir() / c.stage_file,
      [&](pid_t pid) {
        ::kill(pid, c.first);
        if (c.second_to_group) {
          ::kill(-pid, c.second);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ::kill(pid, c.second);
        }
      },
      StartOptions{.own_process_group = c.second_to_group});
  ASSERT_TRUE(run.stage_reached) << c.stage_file;
  if (run.void_run) GTEST_SKIP() << "void: the run ended before its signals were sent";
  EXPECT_EQ(run.exit_status, c.exit_status);
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    AsSent, RepeatedSignals,
    ::testing::Values(RepeatedSignal{"INT_twice", SIGINT, SIGINT, false, "title.dbt", 130},
                      RepeatedSignal{"HUP_then_TERM", SIGHUP, SIGTERM, false, "matrix.dbf", 129},
                      RepeatedSignal{"timeout_TERM_to_process_and_group", SIGTERM, SIGTERM, true,
                                     "title.dbt", 143}),
    [](const ::testing::TestParamInfo<RepeatedSignal>& point) { return point.param.name; });

// The word-table stage hears an interrupt in the middle of a large import: the run ends with the
// words imported so far, not after importing, indexing and packing them all.
TEST_F(Endings, AnInterruptCutsALargeWordImportShort) {
  constexpr int kLines = 2'000'000;
  std::string words;
  words.reserve(kLines * 9);
  for (int i = 0; i < kLines; ++i) words += "w" + std::to_string(10'000'000 + i) + "\n";
  write_bytes(dir() / "words.txt", words);
  write_bytes(dir() / "text1.txt", "w10000000 w10000001");
  const SignalledRun run = signal_run(answers("words", "1"), dir() / "words.dbf", [&](pid_t pid) {
    // The import is under way once a few windows of records are on disk.
    wait_for_size(dir() / "words.dbf", 4 << 20);
    ::kill(pid, SIGINT);
  });
  ASSERT_TRUE(run.stage_reached);
  if (run.void_run) GTEST_SKIP() << "void: the run ended before its signal was sent";
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{});
  EXPECT_LT(header_record_count(dir() / "words.dbf"), static_cast<std::uint32_t>(kLines));
}

// A signal the process was started with ignored (nohup, a shell's background job) stays ignored.
TEST_F(Endings, AnIgnoredHangupDoesNotEndTheRun) {
  write_dense_corpus(dir());
  const SignalledRun run = signal_run(
      answers("words", "3000"), dir() / "title.dbt", [](pid_t pid) { ::kill(pid, SIGHUP); },
      StartOptions{.ignored_signal = SIGHUP});
  ASSERT_TRUE(run.stage_reached);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir() / "cosine.dat"));
  EXPECT_EQ(damaged_tables(dir()), std::vector<std::string>{});
}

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
