// Random histories of appends (blank records given many at a time among them), jumps, rewrites,
// deletions, packs, copies and reopenings, long enough to
// cross the table's record windows many times over, held against a plain model: a list of record
// images, compared with the file's bytes read directly whenever the table is closed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/tables/dbf_format.h"
#include "runtime/tables/record_layout.h"
#include "runtime/tables/sparse_record_writer.h"
#include "runtime/tables/table.h"
#include "test_support.h"

namespace lexomat {
namespace {

const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 200, 0}, {"NOTE", 'C', 300, 0}, {"COUNT", 'N', 9, 0}};

class TableModel {
 public:
  std::vector<std::string> records;

  // Every record of the model, as the file holds them.
  void expect_file_matches(const std::string& file) const {
    std::string bytes = testing::read_bytes(file);
    ASSERT_GE(bytes.size(), dbf::kHeaderSize);
    std::size_t header = dbf::get_u16(bytes.data() + dbf::kHeaderLengthAt);
    std::size_t length = dbf::get_u16(bytes.data() + dbf::kRecordLengthAt);
    ASSERT_EQ(dbf::get_u32(bytes.data() + dbf::kRecordCountAt), records.size());
    ASSERT_EQ(bytes.size(), header + length * records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      ASSERT_EQ(bytes.substr(header + r * length, length), records[r]) << "record " << r + 1;
    }
  }
};

std::string random_text(std::mt19937& random, std::size_t longest) {
  std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
  for (char& c : text) c = static_cast<char>('a' + random() % 26);
  return text;
}

std::string right_aligned(const std::string& digits, std::size_t width) {
  return std::string(width - digits.size(), ' ') + digits;
}

// A sanitizer build runs the histories some fifty times slower: a shorter history each there
// still crosses every window edge, while the full length stays for the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHistorySteps = 400;
#else
constexpr int kHistorySteps = 1500;
#endif

TEST(TableWindowTest, RandomHistoriesReadAndWriteWhatAPlainModelDoes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    testing::ScratchDirectory scratch;
    std::mt19937 random(seed);
    TableModel model;
    Table table = Table::create("t", kFields);
    const std::size_t name_at = table.layout()->offset(0);
    const std::size_t note_at = table.layout()->offset(1);
    const std::size_t count_at = table.layout()->offset(2);
    auto model_put = [&](std::string& record, std::size_t at, std::size_t width,
                         const std::string& text) {
      record.replace(
          at, width,
          text.substr(0, width) + std::string(width - std::min(width, text.size()), ' '));
    };
    for (int step = 0; step < kHistorySteps; ++step) {
      int action = static_cast<int>(random() % 100);
      std::uint32_t count = static_cast<std::uint32_t>(model.records.size());
      if (action < 5) {
        // Blank records not yet written, a run of them at a time.
        const auto blanks = static_cast<std::uint32_t>(random() % 40);
        table.append_blanks(blanks);
        model.records.resize(model.records.size() + blanks,
                             std::string(table.record_length(), ' '));
        ASSERT_EQ(table.record_count(), model.records.size());
        if (blanks > 0) {
          ASSERT_EQ(table.record_number(), model.records.size());
          ASSERT_EQ(table.record_image(), model.records.back());
        }
      } else if (action < 40 || count == 0) {
        // Appends, a run of them at a time, so that the file grows past a window.
        for (int k = static_cast<int>(random() % 30); k >= 0; --k) {
          std::string name = random_text(random, 200);
          if (random() % 2) {
            table.append_blank();
            table.put_text(0, name);
            std::string record(table.record_length(), ' ');
            model_put(record, name_at, 200, name);
            model.records.push_back(record);
          } else {
            std::string record(table.record_length(), ' ');
            model_put(record, name_at, 200, name);
            model_put(record, count_at, 9, right_aligned("7", 9));
            if (random() % 2) {
              table.append_record(record);
            } else {
              // A record made in place from a template, the count written over it.
              model_put(record, name_at, 200, "");
              SparseRecordWriter(table, {2}).append({{2, 7.0}});
            }
            model.records.push_back(record);
          }
        }
      } else if (action < 75) {
        // A jump and a rewrite there.
        std::uint32_t number = 1 + static_cast<std::uint32_t>(random() % count);
        table.go_to(number);
        std::string& record = model.records[number - 1];
        ASSERT_EQ(table.record_image(), record) << "record " << number;
        std::string note = random_text(random, 300);
        table.put_text(1, note);
        model_put(record, note_at, 300, note);
        double value = static_cast<double>(random() % 100000);
        table.put_number(2, value);
        model_put(record, count_at, 9, right_aligned(std::to_string(static_cast<int>(value)), 9));
      } else if (action < 85) {
        std::uint32_t number = 1 + static_cast<std::uint32_t>(random() % count);
        table.go_to(number);
        table.mark_deleted();
        model.records[number - 1][0] = dbf::kMarkDeleted;
      } else if (action < 87) {
        table.pack();
        std::erase_if(model.records,
                      [](const std::string& r) { return r[0] == dbf::kMarkDeleted; });
      } else if (action < 89) {
        // A whole pass in record order.
        std::uint32_t number = 0;
        for (table.go_top(); !table.eof(); table.skip()) {
          ASSERT_EQ(table.record_image(), model.records[number++]);
        }
        ASSERT_EQ(number, model.records.size());
      } else if (action < 91) {
        // A copy holds every record, those not written yet too, and the table goes on after it.
        table.copy_to("copy");
        model.expect_file_matches("copy.dbf");
        if (::testing::Test::HasFatalFailure()) return;
        // So does a second instance of the file.
        Table second = Table::open("t");
        ASSERT_EQ(second.record_count(), model.records.size());
        second.go_bottom();
        if (!model.records.empty()) {
          ASSERT_EQ(second.record_image(), model.records.back());
        }
      } else {
        table.close();
        model.expect_file_matches("t.dbf");
        if (::testing::Test::HasFatalFailure()) return;
        table = Table::open("t");
      }
    }
    table.close();
    model.expect_file_matches("t.dbf");
  }
}

}  // namespace
}  // namespace lexomat
