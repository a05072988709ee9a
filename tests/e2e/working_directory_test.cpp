// The working directory belongs to one run at a time, and the run writes only into files of its
// own there: a second run is turned away untouched, and links named like its outputs are
// replaced rather than written through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "e2e/run_support.h"

namespace lexomat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAnswers = answers("words", "3");

void write_corpus(const fs::path& dir) {
  write_bytes(dir / "words.txt", "bee\nhive\nhoney\n");
  write_bytes(dir / "text1.txt", "A bee in a hive.");
  write_bytes(dir / "text2.txt", "Honey from the hive, honey for the bee.");
  write_bytes(dir / "text3.txt", "No word of the list here.");
}

// Every file of the directory by name, table files with their date blanked.
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string bytes = read_bytes(entry.path());
    if (entry.path().extension() == ".dbf") bytes = without_date(bytes);
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

// The files a complete run on the corpus leaves, made in a directory of its own.
std::map<std::string, std::string> lone_run_files() {
  ScratchDirectory lone;
  write_corpus(lone.path());
  EXPECT_EQ(run_lexomat(lone.path(), kAnswers).exit_status, 0);
  return files_of(lone.path());
}

TEST(WorkingDirectory, ASecondRunIsRefusedAndTheFirstGoesOnUnharmed) {
  ScratchDirectory dir;
  write_corpus(dir.path());
  const fs::path first_output =
      dir.path().parent_path() / (dir.path().filename().string() + ".out");
  // The first run waits at its start-up key for the answers this test holds back, having made
  // its word-table structure already.
  FILE* first =
      ::popen(("cd " + shell_quoted(dir.path().string()) + " && " + shell_quoted(LEXOMAT_BINARY) +
               " > " + shell_quoted(first_output.string()) + " 2>&1")
                  .c_str(),
              "w");
  ASSERT_NE(first, nullptr);
  // Its key wait shows once the structure and the word table are written and closed.
  for (int wait = 0; wait < 6000; ++wait) {
    if (read_bytes(first_output).find("Press any key") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string structure_before = read_bytes(dir.path() / "wftemp1.dbf");

  RunResult second = run_lexomat(dir.path(), kAnswers);
  EXPECT_EQ(second.exit_status, 2);
  // Nothing but the refusal, once although standard output and standard error are one file.
  EXPECT_EQ(second.output,
            "Another lexomat run is working in this directory: this run is refused. Try again "
            "when it has ended.\n");
  EXPECT_EQ(read_bytes(dir.path() / "wftemp1.dbf"), structure_before);

  std::fputs(kAnswers.c_str(), first);
  const int first_status = ::pclose(first);
  fs::remove(first_output);
  ASSERT_TRUE(WIFEXITED(first_status));
  EXPECT_EQ(WEXITSTATUS(first_status), 0);
  EXPECT_EQ(files_of(dir.path()), lone_run_files());
}

// Symbolic and hard links to files outside the directory, named like every output of a run:
// the run replaces each with a file of its own and leaves what the link pointed to as it was.
TEST(WorkingDirectory, LinksNamedLikeTheOutputsAreReplacedNeverFollowed) {
  const std::map<std::string, std::string> lone = lone_run_files();
  const struct {
    const char* kind;
    void (*make)(const fs::path& target, const fs::path& link);
  } kLinks[] = {
      {"symbolic links", [](const fs::path& t, const fs::path& l) { fs::create_symlink(t, l); }},
      {"hard links", [](const fs::path& t, const fs::path& l) { fs::create_hard_link(t, l); }},
  };
  for (const auto& link : kLinks) {
    SCOPED_TRACE(link.kind);
    ScratchDirectory elsewhere;
    ScratchDirectory dir;
    write_corpus(dir.path());
    for (const auto& [name, bytes] : lone) {
      if (fs::exists(dir.path() / name)) continue;  // an input
      write_bytes(elsewhere.path() / name, "not the run's to write");
      link.make(elsewhere.path() / name, dir.path() / name);
    }
    ASSERT_EQ(run_lexomat(dir.path(), kAnswers).exit_status, 0);
    for (const auto& entry : fs::directory_iterator(elsewhere.path())) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      EXPECT_EQ(read_bytes(entry.path()), "not the run's to write");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name)));
      EXPECT_EQ(fs::hard_link_count(dir.path() / name), 1u);
    }
    EXPECT_EQ(files_of(dir.path()), lone);
  }
}

// A directory the run may write in but not list (mode 0333) cannot be locked: the run is refused
// before it writes anything, with one line saying why, rather than run unguarded.
TEST(WorkingDirectory, ADirectoryThatCannotBeOpenedIsRefused) {
  // Root reads any directory: a test running as root runs lexomat as an ordinary user.
  constexpr uid_t kOrdinaryUser = 65534;
  const uid_t user = ::geteuid() == 0 ? kOrdinaryUser : 0;
  ScratchDirectory scratch;
  fs::permissions(scratch.path(), fs::perms::others_exec | fs::perms::group_exec,
                  fs::perm_options::add);
  const fs::path dir = scratch.path() / "run";
  fs::create_directory(dir);
  write_corpus(dir);
  write_bytes(scratch.path() / "stdin", kAnswers);
  fs::permissions(dir, static_cast<fs::perms>(0333));
  const int out_fd = ::open((scratch.path() / "stdout").c_str(), O_WRONLY | O_CREAT, 0644);
  const pid_t pid = start_lexomat(dir, scratch.path() / "stdin", out_fd, scratch.path() / "stderr",
                                  StartOptions{.user = user});
  ::close(out_fd);
  EXPECT_EQ(wait_for_exit(pid), 2);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  const std::string refusal =
      "The working directory cannot be locked for this run (open: Permission denied): this run "
      "is refused.\n";
  EXPECT_EQ(read_bytes(scratch.path() / "stderr"), refusal);
  EXPECT_EQ(read_bytes(scratch.path() / "stdout"), refusal);
  EXPECT_EQ(files_of(dir).size(), 4u);  // the corpus alone
}

}  // namespace
}  // namespace lexomat::testing
