// Our table files as another program sees them: an independent reader (python3-dbfread) reads a
// table with character, numeric and memo fields and checks every stored value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

// The first interpreter that has the reader; empty when none has.
std::string python_with_dbfread() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    std::string probe = std::string(python) + " -c 'import dbfread' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

TEST(Dbfread, ReadsBackEveryStoredValue) {
  std::string python = python_with_dbfread();
  if (python.empty()) GTEST_SKIP() << "python3 with dbfread is not installed";
  testing::ScratchDirectory dir;
  {
    Table table = Table::create(
        "mixed",
        {{"word", 'C', 40, 0}, {"count", 'N', 5, 0}, {"cosine", 'N', 10, 6}, {"ti", 'M', 10, 0}});
    table.append_blank();
    table.put_text(0, "APPLE");
    table.put_number(1, 7);
    table.put_number(2, 1.0 / 3);
    table.put_memo(3, "first text");
    table.append_blank();  // nothing stored: a blank number and no memo text
    table.put_number(2, 0);
    table.append_blank();
    table.put_text(0, std::string(40, 'X'));
    table.put_number(1, -9999);
    table.put_number(2, 999.999999);
    table.put_memo(3, std::string(1500, 'y'));
    table.append_blank();
    table.put_text(0, "caf\xe9");
    table.put_number(1, 0);
    table.put_number(2, 0.0000005);
    table.put_memo(3, "first version, rewritten in place");
    table.put_memo(3, "line one line two");
    table.close();
  }
  std::string command = python + " " LEXOMAT_SOURCE_DIR "/tests/runtime/tables/dbfread_check.py " +
                        dir.path().string();
  EXPECT_EQ(0, std::system(command.c_str()));
}

}  // namespace
}  // namespace lexomat
