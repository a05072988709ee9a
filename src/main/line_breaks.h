// The line-break rule applied to a document as it is loaded: every line end becomes one blank.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

// The text up to its first NUL byte with each LF turned into one blank. A CR (13) or a soft line
// break (141) is held back: an LF drops it, a second one replaces it, any other byte or the end
// of the text writes it. So CR LF, 141 LF and a bare LF become one blank, a CR that no LF follows
// stays, and every other byte keeps its value and place. The result is never longer.
std::string replace_line_breaks(std::string_view text);

}  // namespace lexomat
