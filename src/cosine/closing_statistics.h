// The screen that ends the co-word analysis: the two mean cosines and the Morvo-Tamberlinck
// threshold, each behind its label.
#pragma once

#include <string>

namespace lexomat {

// A statistic as the screen shows it: rounded to 3 decimals, halves away from zero, as "%6.3f"
// would write it, leading blanks removed; "******" when that takes more than 6 characters.
std::string statistic_text(double value);

// Clears the screen, writes the three lines on rows 10 to 12 from column 5, then clears row 15
// from column 5 and leaves the output position there.
void show_closing_statistics(double vmean, double vmean2, double vmorvo);

}  // namespace lexomat
