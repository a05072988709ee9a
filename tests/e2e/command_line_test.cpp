// The command line: --help and --version answer and exit 0, any other argument is refused with
// the usage on standard error and exit 2, and none of them touches the directory, although the
// answers of a complete run wait on standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_support.h"

namespace lexomat::testing {
namespace {

namespace fs = std::filesystem;

struct ArgumentRun {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs lexomat in `directory` with `arguments`, the answers of a complete run on stdin, and
// stdout and stderr kept apart in files outside the directory.
ArgumentRun run_with_arguments(const fs::path& directory,
                               const std::vector<std::string>& arguments) {
  const fs::path scratch = directory.parent_path() / (directory.filename().string() + ".io");
  fs::create_directories(scratch);
  write_bytes(scratch / "stdin", answers("words", "2"));
  std::string command =
      "cd " + shell_quoted(directory.string()) + " && " + shell_quoted(LEXOMAT_BINARY);
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  command += " < " + shell_quoted((scratch / "stdin").string()) + " > " +
             shell_quoted((scratch / "out").string()) + " 2> " +
             shell_quoted((scratch / "err").string()) + "; echo $? > " +
             shell_quoted((scratch / "status").string());
  std::system(command.c_str());
  ArgumentRun run;
  run.exit_status = std::stoi(read_bytes(scratch / "status"));
  run.out = read_bytes(scratch / "out");
  run.err = read_bytes(scratch / "err");
  fs::remove_all(scratch);
  return run;
}

struct Snapshot {
  fs::file_time_type directory_written;
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const fs::path& directory) {
  Snapshot result{fs::last_write_time(directory), {}};
  for (const auto& entry : fs::directory_iterator(directory)) {
    result.files[entry.path().filename().string()] = {read_bytes(entry.path()),
                                                      fs::last_write_time(entry.path())};
  }
  return result;
}

struct Case {
  std::string name;
  std::vector<std::string> arguments;
  int exit_status;
  // What standard output and standard error begin with ("" for nothing at all).
  std::string out_begins;
  std::string err_begins;
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersWithoutTouchingTheDirectory) {
  ScratchDirectory dir;
  // The corpus of a run, and tables of an earlier run that a started run would empty.
  write_bytes(dir.path() / "words.txt", "bee\nhive\n");
  write_bytes(dir.path() / "text1.txt", "A bee in a hive.");
  write_bytes(dir.path() / "text2.txt", "Honey.");
  write_bytes(dir.path() / "words.dbf", "an earlier run's word table");
  write_bytes(dir.path() / "matrix.dbf", "an earlier run's matrix");
  const Snapshot before = snapshot(dir.path());

  const Case& expected = GetParam();
  const ArgumentRun run = run_with_arguments(dir.path(), expected.arguments);

  EXPECT_EQ(run.exit_status, expected.exit_status);
  EXPECT_TRUE(run.out.starts_with(expected.out_begins)) << run.out;
  EXPECT_EQ(run.out.empty(), expected.out_begins.empty()) << run.out;
  EXPECT_TRUE(run.err.starts_with(expected.err_begins)) << run.err;
  EXPECT_EQ(run.err.empty(), expected.err_begins.empty()) << run.err;
  EXPECT_TRUE(snapshot(dir.path()) == before);
}

const std::string kUsage = "Usage: lexomat ";

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(
        Case{"Help", {"--help"}, 0, kUsage, ""},
        Case{"Version", {"--version"}, 0, "lexomat " LEXOMAT_VERSION "\n", ""},
        Case{"ShortOption",
             {"-h"},
             2,
             "",
             "lexomat: unknown argument '-h'; nothing was done.\n\n" + kUsage},
        Case{"MistypedOption", {"--hepl"}, 2, "", "lexomat: unknown argument '--hepl'"},
        Case{"WordListName", {"words"}, 2, "", "lexomat: unknown argument 'words'"},
        Case{"EmptyArgument", {""}, 2, "", "lexomat: unknown argument ''"},
        Case{"HelpAndMore", {"--help", "x"}, 2, "", "lexomat: unknown argument 'x'"},
        Case{"TwoOptions",
             {"--help", "--version"},
             2,
             "",
             "lexomat: --help and --version come alone"}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace lexomat::testing
