// A file's counts held compactly give back exactly what they were given, in whatever width
// the largest count needs, trailing zeros and empty questions among them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/FileCounts.h"

namespace shukei {
namespace {

struct CountsCase {
  std::string name;
  std::vector<ValueCounts> counts;
};

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

TEST(FileCountsTest, GivesBackEveryCountInEveryWidth) {
  const std::vector<CountsCase> cases = {
      {"no question", {}},
      {"one question nobody answered", {ValueCounts{}}},
      {"one byte", {{0, 3, 0, 255, 1}, {7}, {}}},
      {"two bytes from 256", {{256, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 9}}},
      {"two bytes to 65535", {{65535}, {1, 1}}},
      {"four bytes from 65536", {{0, 65536, 2}, {}, {5, 0, 0, 1}}},
      {"eight bytes from 2^32", {{std::int64_t{1} << 32, 0, 1}, {3}}},
      {"the largest count", {{kLargest, kLargest, 0, 0, 0, 0, 0, 0, 0, kLargest}}},
      {"every value at every question",
       std::vector<ValueCounts>(99, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
  };
  for (const CountsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FileCounts held(c.counts);
    ASSERT_EQ(held.size(), c.counts.size());
    EXPECT_EQ(held.empty(), c.counts.empty());
    for (std::size_t q = 0; q < c.counts.size(); ++q) EXPECT_EQ(held[q], c.counts[q]) << q;
    EXPECT_EQ(held, FileCounts(c.counts));
  }
  EXPECT_NE(FileCounts({{1, 2}}), FileCounts({{1, 3}}));
}

}  // namespace
}  // namespace shukei
