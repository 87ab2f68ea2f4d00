#include "answers/Rules.h"

#include <cstring>

#include "answers/Text.h"
#include "frame/Listing.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace shukei {
namespace {

constexpr std::string_view kHeaderPrefixes[] = {"c=", "t=", "n=", "x="};
constexpr Rule kHeaderRules[] = {Rule::NoClass, Rule::NoTitle, Rule::NoTeacher, Rule::NoPattern};
constexpr std::string_view kAnswerFileInitials = "abcdems";

// The layout of a pattern's text (separators kept when keepSeparators), or none when it is
// longer than a layout holds.
LineLayout layoutOf(std::string_view text, const Pattern& pattern, bool keepSeparators) {
  LineLayout layout;
  std::size_t at = 0;
  int position = 0;
  for (const char c : text) {
    const bool separator = isSeparator(c);
    if (separator && !keepSeparators) continue;
    if (at == LineLayout::kMostBytes) return LineLayout{};
    if (separator) {
      layout.separators |= std::uint64_t{1} << at;
      layout.most[at] = 255;
    } else {
      ++position;
      layout.most[at] = pattern.maxima[static_cast<std::size_t>(position)];
      layout.digitAt[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(at);
    }
    ++at;
  }
  layout.length = at;
  return layout;
}

#ifdef __SSE2__
// Whether the sixteen bytes at line[at] have separators exactly where the layout has them,
// and elsewhere digits within the layout's maxima. used: the bytes that count.
bool blockFits(const char* block16, std::size_t at, const LineLayout& layout, unsigned used) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block16));
  const __m128i separators = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')),
                                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('-'))),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('.')));
  // A byte below "0" wraps round to above every maximum, as does any other non-digit.
  const __m128i value = _mm_sub_epi8(block, _mm_set1_epi8('0'));
  const __m128i most = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.most.data() + at));
  const __m128i within = _mm_cmpeq_epi8(_mm_max_epu8(value, most), most);
  const auto separatorBits = static_cast<unsigned>(_mm_movemask_epi8(separators)) & used;
  const auto withinBits = static_cast<unsigned>(_mm_movemask_epi8(within)) & used;
  return separatorBits == ((layout.separators >> at) & used) && withinBits == used;
}
#endif

// Whether the line has separators exactly where the layout has them, and elsewhere digits
// within the layout's maxima.
bool fits(std::string_view line, const LineLayout& layout) {
  const std::size_t length = line.size();
  if (length != layout.length || length == 0) return false;
#ifdef __SSE2__
  if (length < 16) {
    char bytes[16] = {};
    std::memcpy(bytes, line.data(), length);
    return blockFits(bytes, 0, layout, (1u << length) - 1);
  }
  // Sixteen bytes at a time, the last block ending with the line (it may overlap the one
  // before), so that nothing beyond the line is read.
  for (std::size_t at = 0; at + 16 < length; at += 16) {
    if (!blockFits(line.data() + at, at, layout, 0xFFFFu)) return false;
  }
  return blockFits(line.data() + length - 16, length - 16, layout, 0xFFFFu);
#else
  for (std::size_t k = 0; k < length; ++k) {
    const bool separator = isSeparator(line[k]);
    if (separator != (((layout.separators >> k) & 1) != 0)) return false;
    if (!separator && static_cast<std::uint8_t>(line[k] - '0') > layout.most[k]) return false;
  }
  return true;
#endif
}

}  // namespace

bool isAnswerFileName(std::string_view loweredName) {
  return !loweredName.empty() &&
         kAnswerFileInitials.find(loweredName.front()) != std::string_view::npos &&
         loweredName.find(".txt") != std::string_view::npos;
}

bool isEndMarker(std::string_view line) { return !line.empty() && line.front() == '/'; }

Rule headerRule(int lineNumber) { return kHeaderRules[lineNumber - 1]; }

std::optional<std::string_view> testHeader(std::string_view line, int lineNumber, Stop* stopped) {
  const std::string_view prefix = kHeaderPrefixes[lineNumber - 1];
  // A multi-byte character has no ASCII byte, so comparing bytes compares characters.
  for (std::size_t at = 0; at < prefix.size(); ++at) {
    if (at == line.size() || lowerAscii(line[at]) != prefix[at]) {
      if (stopped) *stopped = Stop{headerRule(lineNumber), at, 0};
      return std::nullopt;
    }
  }
  return firstCharacters(line.substr(prefix.size()), kMaxHeaderValue);
}

std::optional<Pattern> readPattern(std::string_view text, Stop* stopped) {
  Pattern pattern;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (isSeparator(c)) continue;
    if (c < '2' || c > '9' || pattern.count == kMaxPositions) {
      if (stopped) *stopped = Stop{Rule::BadPattern, at, pattern.count + 1};
      return std::nullopt;
    }
    pattern.maxima[static_cast<std::size_t>(++pattern.count)] = static_cast<std::uint8_t>(c - '0');
  }
  pattern.layouts = {layoutOf(text, pattern, true), layoutOf(text, pattern, false)};
  return pattern;
}

const LineLayout* validLayout(std::string_view line, const Pattern& pattern) {
  for (const LineLayout& layout : pattern.layouts) {
    if (fits(line, layout)) return &layout;
  }
  return nullptr;
}

}  // namespace shukei
