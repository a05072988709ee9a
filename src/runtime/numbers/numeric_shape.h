// The shape of a numeric field: its width and decimals, the key by which the writers of numeric
// cells choose how to write them.
#pragma once

namespace lexomat {

struct NumericShape {
  int width = 0;
  int decimals = 0;
  constexpr bool operator==(const NumericShape&) const = default;
  // The places before the point (a minus sign takes one of them).
  constexpr int room() const { return width - (decimals > 0 ? decimals + 1 : 0); }
};

}  // namespace lexomat
