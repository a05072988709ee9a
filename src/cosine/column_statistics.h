// The per-word sums that the whole co-word analysis rests on, gathered document by document in
// record order, either from the counts as they are written or in one pass over the records of the
// matrix table: each word's total count S, and the products of every pair of columns summed over
// the documents (the matrix X^T X, whose diagonal is each word's sum of squares Q).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/record_image.h"
#include "runtime/table.h"
#include "runtime/zeroed_doubles.h"

namespace lexomat {

class ColumnStatistics {
 public:
  // One of a document's cells that is not 0.
  struct Cell {
    int word;
    double value;
  };

  // One word per field of the matrix table, in field order.
  explicit ColumnStatistics(const Table& matrix);

  // Adds one document: a whole record image, deleted mark first. Cells count as the table reads
  // them (a blank cell is 0). Documents must come in record order, so that every sum is taken in
  // the same order as a pass over the table would take it.
  void add_record(std::string_view record_image);
  // Adds one document given by its cells that are not 0, in word order. Every sum comes out the
  // same, bit for bit, as from add_record() of a record whose cells read these values.
  void add_document(const std::vector<Cell>& nonzero_cells);

  int word_count() const { return word_count_; }
  std::uint32_t document_count() const { return document_count_; }
  // S_w: the word's total count.
  double sum(int word) const { return sums_[static_cast<std::size_t>(word)]; }
  // Q_w: the sum of the word's squared counts.
  double sum_of_squares(int word) const { return product_sum(word, word); }
  // C(i,j): the sum over the documents of the two words' counts multiplied; C(i,j) = C(j,i).
  double product_sum(int i, int j) const;
  // Once every record is added: fills in the lower half of C, so that row(i) is C(i, 0..n-1).
  void complete();
  const double* row(int i) const;

 private:
  // Reads the word's cell; a nonzero value joins the record's nonzero cells.
  void add_cell(int word, std::string_view record_image);

  int word_count_ = 0;
  std::uint32_t document_count_ = 0;
  RecordImage layout_;             // its zero record holds the image of a stored 0 in every cell
  std::vector<int> word_at_byte_;  // the word whose cell holds each byte of a record
  std::vector<double> sums_;
  ZeroedDoubles products_;     // C, n x n row by row; the upper triangle until complete()
  std::vector<Cell> nonzero_;  // the current record's nonzero cells, reused
};

// The Morvo-Tamberlinck threshold: the two largest column ratios S_w / sqrt(Q_w) (a word with
// Q_w = 0 has ratio 0) multiplied together and divided by the number of documents; 0 without
// documents.
double morvo_threshold(const ColumnStatistics& statistics);

}  // namespace lexomat
