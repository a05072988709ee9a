// The errors after which there is no table to go on with: the error box offers Abort only, and
// the run ends.
#pragma once

#include <string>

namespace lexomat {

// A structure no table file can hold (a field name twice, an unknown type, a width too large),
// or a structure table that is none; `reason` says which.
[[noreturn]] void fail_table_structure(const std::string& file_name, const std::string& reason);

// A table file whose header is damaged.
[[noreturn]] void fail_corrupt_table(const std::string& file_name);

}  // namespace lexomat
