// Fixtures for the co-word analysis: a word table and a matrix table written through the table
// API, a plain cell-by-cell rendering of the analysis to hold the routine against, and the
// output files of a run gathered for comparison.
#pragma once

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/numbers/numbers.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat::testing {

struct Corpus {
  std::vector<std::string> words;           // WORD values, padded by the table
  std::vector<std::string> varnames;        // the matrix field of each word, "v1" when empty
  std::vector<std::vector<double>> counts;  // counts[d][w]
};

inline void write_corpus(const Corpus& corpus) {
  Table words = Table::create("words", {{"WORD", 'C', 40, 0}, {"VARNAME", 'C', 10, 0}});
  std::vector<FieldSpec> matrix_fields;
  for (std::size_t w = 0; w < corpus.words.size(); ++w) {
    std::string varname =
        w < corpus.varnames.size() ? corpus.varnames[w] : "v" + std::to_string(w + 1);
    words.append_blank();
    words.put_text(0, corpus.words[w]);
    words.put_text(1, varname);
    matrix_fields.push_back({varname, 'N', 5, 0});
  }
  words.close();
  Table matrix = Table::create("matrix", matrix_fields);
  for (const std::vector<double>& document : corpus.counts) {
    matrix.append_blank();
    for (std::size_t w = 0; w < document.size(); ++w) {
      matrix.put_number(static_cast<int>(w), document[w]);
    }
  }
  matrix.close();
}

// The label rule as the DL export states it on the stored 40 characters.
inline std::string reference_label(const std::string& stored) {
  auto trim = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  unsigned char c = stored.empty() ? 0 : static_cast<unsigned char>(stored[0]);
  if (c > 64 && c < 128) {
    std::string label(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    for (char ch : trim(stored.substr(1, 39))) {
      label += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    }
    return label;
  }
  return trim(stored);
}

// What the screen shows of a statistic.
inline std::string reference_statistic(double value) {
  std::string text = fixed_image(value, 6, 3);
  if (text.size() > 6) return "******";
  return text.substr(text.find_first_not_of(' '));
}

struct ReferenceResult {
  double vmean = 0, vmean2 = 0, vmorvo = 0;
};

// The analysis done the slow, literal way: every sum a pass of its own over the tables, every
// value read back from the field it was stored in. Writes matrix2, coocc, cosine and the two
// .dat files into the working directory.
inline ReferenceResult reference_cosine() {
  ReferenceResult result;
  Table matrix = Table::open("matrix");
  const int n = matrix.field_count();
  std::vector<FieldSpec> coocc_fields, cosine_fields;
  for (int k = 0; k < n; ++k) {
    coocc_fields.push_back({matrix.field(k).name, 'N', 6, matrix.field(k).decimals});
    cosine_fields.push_back({matrix.field(k).name, 'N', 10, 6});
  }
  matrix.copy_to("matrix2");
  matrix.close();

  Table matrix2 = Table::open("matrix2");
  const double vn = matrix2.record_count();
  matrix2.append_blank();
  double first = 0, second = 0;
  for (int k = 0; k < n; ++k) {
    double s = 0, q = 0;
    for (matrix2.go_top(); !matrix2.eof(); matrix2.skip()) {
      s += matrix2.number(k);
      q += matrix2.number(k) * matrix2.number(k);
    }
    double r = divide_or_zero(s, std::sqrt(q));
    if (r > std::min(first, second)) (first <= second ? first : second) = r;
    matrix2.go_bottom();
    matrix2.put_number(k, q);
  }
  result.vmorvo = divide_or_zero(first * second, vn);

  Table coocc = Table::create("coocc", coocc_fields);
  for (int k = 0; k < n; ++k) coocc.append_blank();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      double vcount = 0;
      for (matrix2.go_top(); !matrix2.eof(); matrix2.skip()) {
        if (matrix2.record_number() < matrix2.record_count()) {
          vcount += matrix2.number(i) * matrix2.number(j);
        }
      }
      coocc.go_to(static_cast<std::uint32_t>(i + 1));
      coocc.put_number(j, vcount);
    }
  }

  Table cosine_table = Table::create("cosine", cosine_fields);
  for (int k = 0; k < n; ++k) cosine_table.append_blank();
  double vmean = 0, vmean2 = 0, vmeancount = 0;
  matrix2.go_bottom();
  for (int i = 0; i < n; ++i) {
    double vm1 = matrix2.number(i);
    for (int j = 0; j < n; ++j) {
      coocc.go_to(static_cast<std::uint32_t>(i + 1));
      double h2a = coocc.number(j);
      double vm2 = matrix2.number(j);
      double h3 = (0 < vm1 && 0 < vm2) ? h2a / std::sqrt(vm1 * vm2) : 0;
      vmean += h3;
      if (0 < h3) {
        vmean2 += h3;
        vmeancount += 1;
      }
      if (i == j) h3 = 0;
      cosine_table.go_to(static_cast<std::uint32_t>(i + 1));
      cosine_table.put_number(j, h3);
    }
  }
  result.vmean = divide_or_zero(vmean, static_cast<double>(n) * (n - 1));
  result.vmean2 = divide_or_zero(vmean2, vmeancount);
  matrix2.close();

  Table words = Table::open("words");
  std::string dl = "\r\nDL\r\nN=" + std::to_string(coocc.record_count()) +
                   "\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:";
  for (words.go_top(); !words.eof(); words.skip()) dl += "\r\n" + reference_label(words.text(0));
  dl += "\r\nDATA:";
  for (coocc.go_top(); !coocc.eof(); coocc.skip()) {
    dl += "\r\n";
    for (int j = 0; j < n; ++j) dl += number_text(coocc.number(j), coocc.field(j).decimals) + " ";
  }
  dl += "\r\n";
  write_bytes("coocc.dat", dl);

  std::string pajek = "\r\n*Vertices " + std::to_string(cosine_table.record_count());
  for (words.go_top(); !words.eof(); words.skip()) {
    Table counts = Table::open("matrix");
    std::string varname = words.text(1);
    varname.erase(varname.find_last_not_of(' ') + 1);
    int field = counts.field_position(varname);
    double vsum = 0;
    for (counts.go_top(); !counts.eof(); counts.skip()) vsum += counts.number(field);
    std::string size = vsum > 0 ? number_text(std::log(vsum), 6) : "0";
    pajek += "\r\n" + std::to_string(words.record_number()) + " \"" +
             reference_label(words.text(0)) + "\" 0.0 0.0 0.0  x_fact " + size + " y_fact " + size;
  }
  pajek += "\r\n*Matrix ";
  for (cosine_table.go_top(); !cosine_table.eof(); cosine_table.skip()) {
    pajek += "\r\n";
    for (int j = 0; j < n; ++j) pajek += number_text(cosine_table.number(j), 6) + " ";
  }
  write_bytes("cosine.dat", pajek);
  words.close();
  coocc.close();
  cosine_table.close();
  return result;
}

// The files a run leaves that the analysis writes, tables with their header date blanked.
inline std::map<std::string, std::string> result_files() {
  std::map<std::string, std::string> files;
  for (const char* name : {"matrix2.dbf", "coocc.dbf", "cosine.dbf", "coocc.dat", "cosine.dat"}) {
    std::string bytes = read_bytes(name);
    if (std::string_view(name).ends_with(".dbf") && bytes.size() >= 4) bytes.replace(1, 3, 3, '\0');
    files[name] = bytes;
  }
  return files;
}

}  // namespace lexomat::testing
