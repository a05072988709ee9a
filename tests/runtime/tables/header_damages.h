// Damage done to the header of a table of two fields, C 4 and N 5 (a 97-byte header), in ways
// that would make a careless reader go out of bounds: each must be refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lexomat::testing {

struct HeaderDamage {
  const char* what;
  std::size_t at;
  std::string bytes;

  std::string applied_to(std::string good) const { return good.replace(at, bytes.size(), bytes); }
};

inline const std::vector<HeaderDamage>& header_damages() {
  static const std::vector<HeaderDamage> kDamages = {
      {"version", 0, "\x30"},
      {"header length past the end", 8, "\xff\x00"},
      {"header length too short", 8, std::string("\x20\x00", 2)},
      {"record length the fields do not make", 10, std::string("\x0b\x00", 2)},
      {"no record length", 10, std::string("\x00\x00", 2)},
      {"width 0", 32 + 16, std::string(1, '\0')},
      {"character width 0", 32 + 16, std::string(2, '\0')},
      {"no end of descriptors", 96, " "},
      {"type", 32 + 11, "\x01"},
  };
  return kDamages;
}

}  // namespace lexomat::testing
