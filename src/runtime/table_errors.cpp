/*
 * Raises the two table errors the run cannot go on from, numbered 1003 and 1004 as in
 * runtime_error.cpp. fail_for_good reports the error through raise_error and then throws
 * RunAborted whatever the handler answers, so neither function returns.
 */
#include "runtime/table_errors.h"

#include "runtime/runtime_error.h"

namespace lexomat {
namespace {

constexpr int kCorruptTableError = 1004;
constexpr int kTableStructureError = 1003;

[[noreturn]] void fail_for_good(RuntimeError error) {
  error.abort_only = true;
  raise_error(error);
  throw RunAborted{};
}

}  // namespace

void fail_table_structure(const std::string& file_name, const std::string& reason) {
  fail_for_good({"Run-time",
                 kTableStructureError,
                 file_name,
                 "create",
                 {"table structure", reason, "file '" + file_name + "'"}});
}

void fail_corrupt_table(const std::string& file_name) {
  fail_for_good({"Run-time",
                 kCorruptTableError,
                 file_name,
                 "open",
                 {"corrupted table file", "file '" + file_name + "'"}});
}

}  // namespace lexomat
