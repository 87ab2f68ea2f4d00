// The vector scan for a field's end and its plain twin find the same byte, the first comma
// or line end from a place on, on the same generated buffers: every length around the
// scans' steps of sixteen and eight, every place to start from, field ends rare and dense,
// and bytes that differ from them in one bit.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/FieldEnd.h"
#include "text/FieldEndScalar.h"

namespace shukei {
namespace {

std::size_t firstEnd(const std::string& text, std::size_t from) {
  const std::size_t found = text.find_first_of(",\r\n", from);
  return found == std::string::npos ? text.size() : found;
}

TEST(FieldEnd, VectorAndPlainScansFindTheFirstCommaOrLineEnd) {
  std::mt19937 random(20261231);
  // The field ends, bytes one bit away from them (",\r\n" ^ 1, ^ 0x80), and others.
  const std::string ends = ",\r\n";
  const std::string others = std::string("-\x0C\x0B\xAC\x8D\x8A 0a\"") + '\0';
  std::size_t scans = 0;
  for (std::size_t size = 0; size <= 80; ++size) {
    for (const unsigned everyOther : {2U, 9U, 40U, 1000U}) {
      for (int round = 0; round < 4; ++round) {
        std::string text(size, 'x');
        for (char& c : text) {
          c = random() % everyOther == 0 ? ends[random() % ends.size()]
                                         : others[random() % others.size()];
        }
        for (std::size_t from = 0; from <= size; ++from) {
          SCOPED_TRACE("size " + std::to_string(size) + ", from " + std::to_string(from));
          const std::size_t expected = firstEnd(text, from);
          ASSERT_EQ(expected, findFieldEndScalar(text.data(), text.size(), from));
          ASSERT_EQ(expected, findFieldEndVector(text.data(), text.size(), from));
          ASSERT_EQ(expected, findFieldEnd(text.data(), text.size(), from));
          ++scans;
        }
      }
    }
  }
  EXPECT_GT(scans, 50000U);
}

}  // namespace
}  // namespace shukei
