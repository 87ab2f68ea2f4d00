#include "tally/TallyReport.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "answers/ValueCounts.h"
#include "tally/StatisticText.h"
#include "text/Encoding.h"

namespace shukei {
namespace {

// The fixed texts of the report. A field that opens with a comma brings its own separator;
// the spaces inside them are the blank columns of the report.
constexpr std::string_view kHeaderHead = "fileID,line, 桁数,MAX,file,class,title,teacher";
constexpr std::string_view kHeaderGroups[] = {",avg", ",n", ",s"};
constexpr std::string_view kHeaderTail = ", //end";
constexpr std::string_view kALineHead = ", a-AVG & N & s,";
constexpr std::string_view kBLineHead = ", b-S, , , , ,各桁の,標準偏差";
constexpr std::string_view kCLineHead = ", c-N, , , , , ,回答数(除0)";
constexpr std::string_view kDLineHead = ", d-";
constexpr std::string_view kDLineMiddle = ", , , , , ,回答が";
constexpr std::string_view kELines[] = {", e-区切り行(1/2)", ", e-区切り行(2/2)"};
constexpr std::string_view kPatternOpen = ",「";
constexpr std::string_view kPatternClose = "」,";
constexpr std::string_view kNoAnswer = ", 99";
constexpr std::string_view kDataEnd = ", data-END";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kErrorTail = ", ファイル内容に問題があり集計できませんでした";

constexpr std::string_view kGoodFileMessage = "集計しました。";
constexpr std::string_view kFaultyFileMessage = "★★★ファイル内容に問題があり集計できませんでした。";

constexpr int kValueLines = 9;  // the d lines, one per answer 1 to 9

// The fixed texts of a file's block in code page 932, encoded once: a report of many small
// files is mostly these and figures, and encoding them again for each file was a tenth of
// the page's tally.
struct EncodedTexts {
  std::string aLineHead, patternOpen, patternClose, bLineHead, cLineHead;
  std::array<std::string, kValueLines + 1> dLineHeads;  // ", d-v, , , , , ,回答がv", v from 1
  std::array<std::string, 2> eLines;
};

std::string encoded(std::string_view utf8) {
  std::string bytes;
  encodeCp932(utf8, bytes);
  return bytes;
}

const EncodedTexts& encodedTexts() {
  static const EncodedTexts texts = [] {
    EncodedTexts made;
    made.aLineHead = encoded(kALineHead);
    made.patternOpen = encoded(kPatternOpen);
    made.patternClose = encoded(kPatternClose);
    made.bLineHead = encoded(kBLineHead);
    made.cLineHead = encoded(kCLineHead);
    made.eLines = {encoded(kELines[0]), encoded(kELines[1])};
    for (int v = 1; v <= kValueLines; ++v) {
      const std::string digit = std::to_string(v);
      std::string head(kDLineHead);
      head += digit;
      head += kDLineMiddle;
      head += digit;
      made.dLineHeads[static_cast<std::size_t>(v)] = encoded(head);
    }
    return made;
  }();
  return texts;
}

// A field of figures: a comma and a count of up to 20 characters, or a comma and a statistic.
constexpr std::size_t kMostField = 21;
static_assert(kMostField >= 1 + kStatisticChars && kMostField >= kNoAnswer.size());
// The longest fixed head of a data line, in code page 932 (never longer than in UTF-8).
constexpr std::size_t kMostHead = 48;
static_assert(kBLineHead.size() <= kMostHead && kCLineHead.size() <= kMostHead &&
              kDLineHead.size() + kDLineMiddle.size() + 2 <= kMostHead &&
              kELines[0].size() <= kMostHead && kELines[1].size() <= kMostHead);
// The sixteen fields of one figure of each position.
constexpr std::size_t kMostGroup = kReportPositions * kMostField;

// Bytes gathered in place, up to a bound known in advance: the print items of a data line one
// by one, each encoded and appended, were a third of the page's tally.
template <std::size_t Most>
class Gathered {
 public:
  Gathered& bytes(std::string_view cp932) {
    std::memcpy(end(), cp932.data(), cp932.size());
    m_size += cp932.size();
    return *this;
  }
  Gathered& integerItem(long value) { return advanceTo(putIntegerItem(end(), value)); }
  // Digits only, as the e lines show the file's place.
  Gathered& number(long long value) {
    return advanceTo(std::to_chars(end(), end() + kMostField, value).ptr);
  }
  Gathered& countField(std::int64_t count) {
    m_bytes[m_size++] = ',';
    return number(count);
  }
  Gathered& statisticField(double x) {
    m_bytes[m_size++] = ',';
    return advanceTo(putStatisticText(end(), x));
  }
  std::string_view text() const { return {m_bytes.data(), m_size}; }

 private:
  char* end() { return m_bytes.data() + m_size; }
  Gathered& advanceTo(const char* to) {
    m_size = static_cast<std::size_t>(to - m_bytes.data());
    return *this;
  }

  std::array<char, Most> m_bytes;  // not value-initialised: only what was put is read
  std::size_t m_size = 0;
};

// A data line: the file's place, a head, up to three groups of fields, the end of its data.
using DataLine =
    Gathered<kMostIntegerItem + kMostHead + 3 * kMostGroup + kDataEnd.size() + kLineEnd.size()>;
using FieldGroup = Gathered<kMostGroup>;

using Statistic = double (*)(const ValueCounts&);

FieldGroup statisticFields(const PositionCounts& stats, Statistic statistic) {
  FieldGroup fields;
  for (int k = 1; k <= kReportPositions; ++k) {
    if (answered(stats.at(k)) == 0) {
      fields.bytes(kNoAnswer);
    } else {
      fields.statisticField(statistic(stats.at(k)));
    }
  }
  return fields;
}

template <typename Count>
FieldGroup countFields(Count count) {
  FieldGroup fields;
  for (int k = 1; k <= kReportPositions; ++k) fields.countField(count(k));
  return fields;
}

// Items 1 to 6 of the a line, which the error row shares.
void writeFileHead(TextWriter& report, const RunState& run, const FileState& file) {
  const EncodedTexts& fixed = encodedTexts();
  report.integer(run.sequenceNumber).encoded(fixed.aLineHead);
  if (run.pattern) report.encoded(Gathered<kMostField>().number(run.pattern->count).text());
  report.encoded(fixed.patternOpen).text(file.patternText).encoded(fixed.patternClose);
  report.text(file.fileName).encoded(",").text(file.className).encoded(",").text(file.title);
  report.encoded(",").text(file.teacher);
}

void writeReportHeader(TextWriter& report, int positionCount) {
  report.text(kHeaderHead);
  for (std::string_view group : kHeaderGroups) {
    for (int k = 1; k <= positionCount; ++k) report.text(group).text(std::to_string(k));
  }
  report.text(kHeaderTail).lineEnd();
}

void writeFileBlock(TextWriter& report, const RunState& run, const FileState& file) {
  const EncodedTexts& fixed = encodedTexts();
  const PositionCounts& stats = file.stats;
  const long place = run.sequenceNumber;
  // The deviations and the answer counts are shown twice each: worked out once.
  const FieldGroup means = statisticFields(stats, mean);
  const FieldGroup deviations = statisticFields(stats, deviation);
  const FieldGroup answers = countFields([&stats](int k) { return answered(stats.at(k)); });

  writeFileHead(report, run, file);
  DataLine aLine;
  aLine.bytes(means.text()).bytes(answers.text()).bytes(deviations.text());
  report.encoded(aLine.bytes(kDataEnd).bytes(kLineEnd).text());

  DataLine bLine;
  bLine.integerItem(place).bytes(fixed.bLineHead).bytes(deviations.text());
  report.encoded(bLine.bytes(kDataEnd).bytes(kLineEnd).text());

  DataLine cLine;
  cLine.integerItem(place).bytes(fixed.cLineHead).bytes(answers.text());
  report.encoded(cLine.bytes(kDataEnd).bytes(kLineEnd).text());

  for (int v = 1; v <= kValueLines; ++v) {
    const auto value = static_cast<std::size_t>(v);
    DataLine dLine;
    dLine.integerItem(place).bytes(fixed.dLineHeads[value]);
    dLine.bytes(countFields([&stats, value](int k) { return stats.at(k)[value]; }).text());
    report.encoded(dLine.bytes(kDataEnd).bytes(kLineEnd).text());
  }
  for (const std::string& eLine : fixed.eLines) {
    DataLine line;
    report.encoded(line.number(place).bytes(eLine).bytes(kLineEnd).text());
  }
}

void writeErrorRow(TextWriter& report, const RunState& run, const FileState& file) {
  writeFileHead(report, run, file);
  report.text(kErrorTail).lineEnd();
}

void writeHeaderOnce(TextWriter& report, RunState& run) {
  // The columns follow the pattern held when the first good file is reported; a later pattern does
  // not change them.
  if (!run.headerWritten) writeReportHeader(report, run.pattern ? run.pattern->count : 0);
  run.headerWritten = true;
}

}  // namespace

bool reportStep(TextWriter& report, RunState& run, const FileState& file, CommandFrame& frame) {
  // Tested before the header is written, so an error row can stand in a report that has no header.
  if (file.failed) {
    writeErrorRow(report, run, file);
    frame.addMessage(kFaultyFileMessage);
    return false;
  }
  writeHeaderOnce(report, run);
  writeFileBlock(report, run, file);
  frame.addMessage(kGoodFileMessage);
  return true;
}

// Leaves the header flag alone, so blocks can be formatted before it is known which one comes
// first in the report.
std::string formatFileBlock(const RunState& run, const FileState& file) {
  std::string block;
  TextWriter writer(stringSink(block));
  writeFileBlock(writer, run, file);
  writer.commit();
  return block;
}

void reportFormattedStep(TextWriter& report, RunState& run, std::string_view block,
                         CommandFrame& frame) {
  writeHeaderOnce(report, run);
  // The block is already in the report's code page, so it bypasses text(), which takes unencoded
  // text.
  report.encoded(block);
  frame.addMessage(kGoodFileMessage);
}

}  // namespace shukei
