// cosine.dat read by another tool: python-igraph's Pajek reader must find every label, every
// vertex size and every nonzero cosine of the cosine table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cosine/cosine.h"
#include "cosine_fixtures.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

using testing::ScratchDirectory;

// The first Python that has igraph, or "" when none has.
std::string python_with_igraph() {
  // The fixed path is tried before the PATH lookup, and the first interpreter whose import
  // succeeds wins; output is discarded, so only the exit status decides, and a missing interpreter
  // or module both give nonzero.
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    std::string probe = std::string(python) + " -c 'import igraph' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

// Runs `command` through the shell and returns all it wrote to stdout, or "" when popen fails; the
// command's exit status is not checked.
std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buf[4096];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, got);
  ::pclose(pipe);
  return output;
}

// Prints one line per vertex (V, name, xfact, yfact) and per edge (E, source, target, weight).
constexpr const char* kReadScript = R"(
import sys, igraph
g = igraph.Graph.Read_Pajek(sys.argv[1])
for v in g.vs:
    print("V", v["name"], repr(v["xfact"]), repr(v["yfact"]), sep="\t")
for e in g.es:
    print("E", e.source, e.target, repr(e["weight"]), sep="\t")
)";

TEST(PajekFile, IgraphReadsLabelsSizesAndCosines) {
  std::string python = python_with_igraph();
  if (python.empty()) GTEST_SKIP() << "no python3 with igraph";
  ScratchDirectory dir;
  // Column totals of the counts give the sizes below: SOCIETY 1+3+2 = 6 matches ln 6 = 1.791759,
  // SCIENCE 7 matches 1.945910, 2000 2 matches 0.693147, and ONCE (1) and NOWHERE (0) both give 0.
  testing::write_corpus({{"SOCIETY", "SCIENCE", "2000", "NOWHERE", "ONCE"},
                         {"v1", "v2", "v4", "v7", "v8"},
                         {{1, 2, 0, 0, 0}, {3, 0, 1, 0, 1}, {2, 5, 1, 0, 0}}});
  {
    testing::StringConsole screen;
    testing::ScriptedErrors errors;
    // The run sits in its own scope so the console and error fixtures end before cosine.dat is
    // read, and close_files writes the file out first.
    cosine();
    screen.console().close_files();
  }
  // igraph rejects the empty first line that Pajek itself accepts.
  std::string pajek = testing::read_bytes("cosine.dat");
  // The two bytes stripped here are that empty line's CR LF.
  ASSERT_TRUE(pajek.starts_with("\r\n"));
  testing::write_bytes("graph.net", pajek.substr(2));
  testing::write_bytes("read.py", kReadScript);
  std::istringstream lines(command_output(python + " read.py graph.net"));

  // Labels come back with only their first letter upper-cased; a label without letters stays as it
  // is.
  const std::vector<std::string> kNames = {"Society", "Science", "2000", "Nowhere", "Once"};
  const std::vector<double> kSizes = {1.791759, 1.945910, 0.693147, 0.0, 0.0};
  std::vector<std::string> names;
  std::map<std::pair<int, int>, double> weights;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    if (kind == "V") {
      std::string name, xfact, yfact;
      std::getline(fields, name, '\t');
      std::getline(fields, xfact, '\t');
      std::getline(fields, yfact, '\t');
      SCOPED_TRACE(name);
      std::size_t k = names.size();
      names.push_back(name);
      // Stops before kSizes is indexed past its end when igraph reports more vertices than words.
      ASSERT_LT(k, kSizes.size());
      EXPECT_EQ(kSizes[k], std::strtod(xfact.c_str(), nullptr));
      EXPECT_EQ(kSizes[k], std::strtod(yfact.c_str(), nullptr));
    } else if (kind == "E") {
      int source = 0, target = 0;
      std::string weight;
      // Source and target are igraph's zero-based vertex indices.
      fields >> source >> target >> weight;
      weights[{source, target}] = std::strtod(weight.c_str(), nullptr);
    }
  }
  EXPECT_EQ(kNames, names);

  std::map<std::pair<int, int>, double> expected;
  Table cosine_table = Table::open("cosine");
  for (cosine_table.go_top(); !cosine_table.eof(); cosine_table.skip()) {
    for (int j = 0; j < cosine_table.field_count(); ++j) {
      double value = cosine_table.number(j);
      // The 1-based record number minus 1 is the source vertex and column j the target; zero
      // cosines are left out because they carry no edge.
      if (value != 0) expected[{static_cast<int>(cosine_table.record_number()) - 1, j}] = value;
    }
  }
  // Keeps two empty maps from passing the comparison below.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(expected, weights);
}

}  // namespace
}  // namespace lexomat
