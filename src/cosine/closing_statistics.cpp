/*
 * Shows the closing screen of the co-word analysis: the screen is cleared, three labelled
 * statistics go on consecutive rows from one column, and a row below is cleared to leave the
 * output position there. Each value is turned into text by statistic_text, and because every label
 * is 52 characters long, the three values start in the same column.
 */
#include "cosine/closing_statistics.h"

#include <string_view>

#include "runtime/console/console.h"
#include "runtime/numbers/numbers.h"

namespace lexomat {
namespace {

constexpr int kStatisticWidth = 6;
constexpr int kStatisticDecimals = 3;

constexpr int kLabelColumn = 5;
constexpr int kMeanRow = 10;
constexpr int kPositiveMeanRow = 11;
constexpr int kThresholdRow = 12;
constexpr int kFinalRow = 15;

// The colons stand one below the other, so every value begins in the same column.
constexpr std::string_view kMeanLabel = "The mean of the cosine of the lower triangle is  :  ";
constexpr std::string_view kPositiveMeanLabel =
    "but when the zeros are not included (cosine > 0) :  ";
constexpr std::string_view kThresholdLabel = "The Morvo-Tamberlinck threshold is               :  ";
static_assert(kMeanLabel.size() == 52 && kPositiveMeanLabel.size() == 52 &&
                  kThresholdLabel.size() == 52,
              "the three values begin in one column");

}  // namespace

std::string statistic_text(double value) {
  std::string text = fixed_image(value, kStatisticWidth, kStatisticDecimals);
  if (text.size() > static_cast<std::size_t>(kStatisticWidth)) {
    return std::string(kStatisticWidth, '*');
  }
  return text.substr(text.find_first_not_of(' '));
}

void show_closing_statistics(double vmean, double vmean2, double vmorvo) {
  Console& screen = console();
  screen.clear_screen();
  screen.say_at(kMeanRow, kLabelColumn, std::string(kMeanLabel) + statistic_text(vmean));
  screen.say_at(kPositiveMeanRow, kLabelColumn,
                std::string(kPositiveMeanLabel) + statistic_text(vmean2));
  screen.say_at(kThresholdRow, kLabelColumn, std::string(kThresholdLabel) + statistic_text(vmorvo));
  // The cursor is left at the start of this cleared row for whatever the run writes next.
  screen.clear_row_from(kFinalRow, kLabelColumn);
  screen.set_position(kFinalRow, kLabelColumn);
}

}  // namespace lexomat
