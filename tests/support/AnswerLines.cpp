/*
 * Supplies patterns, random lines near them and a slow, plain verdict on a line, so that a test
 * can hold a faster reader against it. A line drawn by sampleAnswerLine may be good or faulty;
 * referenceRule decides which.
 */
#include "support/AnswerLines.h"

#include "text/Text.h"

namespace shukei::test {

std::vector<std::string> layoutPatterns() {
  return {
      "5",
      "55-5",
      "5555-5555-5555-5555-5555",
      "9999999999999999",
      "99999999999999992",
      "2345-6789 2345.6789-2345-6789 2345",
      std::string(31, '2') + "-",
      std::string(63, '5') + "-",
      std::string(64, '9'),
      std::string(65, '3'),
      "5-" + std::string(62, '4'),
      // Each largest maximum, which chooses how many values a batch is counted for.
      "2",
      "32-3",
      "4444",
      "6-6",
      "7727",
      "88",
  };
}

std::string sampleAnswerLine(std::string_view patternText, const Pattern& pattern, bool digitsOnly,
                             std::mt19937& random) {
  static const std::string oddBytes = "0123456789 -.a/\t\x80\xE3\xFF";
  std::string line;
  int p = 0;
  for (const char c : patternText) {
    if (isSeparator(c)) {
      if (!digitsOnly) line += c;
      continue;
    }
    // maxima is read from index 1, so p goes up first; patternText must be the text pattern was
    // made from.
    const auto most = pattern.maxima[static_cast<std::size_t>(++p)];
    line += static_cast<char>('0' + random() % (most + 1u));
  }
  // No, one or two changes. An emptied line ends the loop, since random() % 0 is undefined.
  for (int change = static_cast<int>(random() % 3); change > 0 && !line.empty(); --change) {
    const std::size_t at = random() % line.size();
    const char odd = oddBytes[random() % oddBytes.size()];
    switch (random() % 3) {
      case 0:
        line[at] = odd;
        break;
      case 1:
        line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), odd);
        break;
      default:
        line.erase(at, 1);
        break;
    }
  }
  return line;
}

std::optional<Rule> referenceRule(std::string_view line, const Pattern& pattern,
                                  std::vector<int>& answers) {
  int p = 0;
  for (const char c : line) {
    if (c == ' ' || c == '-' || c == '.') continue;
    // Tested before the character itself, which also keeps p within maxima: for 55-5, "12-3a" is
    // TooLong, while "12-a" is Unexpected.
    if (++p > pattern.count) return Rule::TooLong;
    if (c < '0' || c > '9' || c - '0' > pattern.maxima[static_cast<std::size_t>(p)]) {
      return Rule::Unexpected;
    }
    answers.push_back(c - '0');
  }
  if (p < pattern.count) return Rule::TooShort;
  return std::nullopt;
}

}  // namespace shukei::test
