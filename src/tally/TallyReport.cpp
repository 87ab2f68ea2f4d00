/*
 * Turns the value counts of one answer file into comma-separated report lines. A caller either
 * goes through reportStep, which sorts out failed files and does everything at once, or has
 * formatFileBlock build the block apart and later hands it to reportFormattedStep. Both ways share
 * writeFileBlock and writeHeaderOnce, so their output agrees. The run's headerWritten flag is the
 * only state changed here, and only the two step functions reach it. The helpers that write groups
 * of fields leave the line end to their callers.
 */
#include "tally/TallyReport.h"

#include <charconv>
#include <string_view>

#include "answers/ValueCounts.h"
#include "text/DecimalText.h"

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
constexpr std::string_view kNoAnswer = ", 99";
constexpr std::string_view kDataEnd = ", data-END";
constexpr std::string_view kErrorTail = ", ファイル内容に問題があり集計できませんでした";

constexpr std::string_view kGoodFileMessage = "集計しました。";
constexpr std::string_view kFaultyFileMessage = "★★★ファイル内容に問題があり集計できませんでした。";

std::string joined(std::string_view text, long long number) {
  std::string out(text);
  out += std::to_string(number);
  return out;
}

using Statistic = double (*)(const ValueCounts&);

void writeStatistics(TextWriter& report, const PositionCounts& stats, Statistic statistic) {
  // The sixteen fields go out as one text item: a report of many small files is mostly such
  // groups of fields, and one item instead of sixteen or more is a tenth of its time.
  std::string fields;
  fields.reserve(kReportPositions * kNoAnswer.size());
  for (int k = 1; k <= kReportPositions; ++k) {
    // With no answers there is nothing to average, so the statistic is not called and the field
    // shows 99 instead.
    if (answered(stats.at(k)) == 0) {
      fields += kNoAnswer;
    } else {
      fields += ',';
      fields += statisticText(statistic(stats.at(k)));
    }
  }
  report.text(fields);
}

// Count is called with positions 1 to 16, in column order.
template <typename Count>
void writeCounts(TextWriter& report, Count count) {
  // One text item for the sixteen fields, as in writeStatistics.
  char fields[kReportPositions * 24];  // a count has at most 20 digits
  char* out = fields;
  for (int k = 1; k <= kReportPositions; ++k) {
    *out++ = ',';
    // A comma and 20 digits fill at most 21 of the 24 bytes set aside per field, so the conversion
    // cannot run out of room. It writes no terminating NUL, hence the explicit length below.
    out = std::to_chars(out, fields + sizeof fields, count(k)).ptr;
  }
  report.text(std::string_view(fields, static_cast<std::size_t>(out - fields)));
}

void writeAnswerCounts(TextWriter& report, const PositionCounts& stats) {
  writeCounts(report, [&stats](int k) { return answered(stats.at(k)); });
}

// Items 1 to 6 of the a line, which the error row shares.
void writeFileHead(TextWriter& report, const RunState& run, const FileState& file) {
  report.integer(run.sequenceNumber).text(kALineHead);
  // Without a pattern the field stays empty but its commas are still written, so the later columns
  // keep their places.
  if (run.pattern) report.text(std::to_string(run.pattern->count));
  report.text(",「").text(file.patternText).text("」,").text(file.fileName);
  report.text(",").text(file.className).text(",").text(file.title).text(",").text(file.teacher);
}

void writeValueLine(TextWriter& report, long sequenceNumber, const PositionCounts& stats, int v) {
  report.integer(sequenceNumber).text(joined(kDLineHead, v)).text(joined(kDLineMiddle, v));
  // Index 0 of a position's counts holds the lines without an answer, so v has to start at 1 here.
  writeCounts(report, [&stats, v](int k) { return stats.at(k)[static_cast<std::size_t>(v)]; });
  report.text(kDataEnd).lineEnd();
}

}  // namespace

std::string statisticText(double x) {
  char digits[32];
  // Adding 10 keeps two digits before the point, the first of them a 1, and keeps tiny values out
  // of exponent form. The cut below then drops that 1 and truncates without rounding: 10/3 gives
  // "13.3333333333333" and so "3.33", 2.999 gives "2.99", 4.5 gives "4.5" and 0 gives "0".
  const auto result = decimalText(digits, digits + sizeof digits, x + 10,
                                  std::chars_format::general, kSignificantDigits);
  const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  return std::string(text.substr(1, 4));
}

namespace {

void writeReportHeader(TextWriter& report, int positionCount) {
  report.text(kHeaderHead);
  for (std::string_view group : kHeaderGroups) {
    // A count of 2 gives ",avg1,avg2,n1,n2,s1,s2"; a count of 0 leaves all three groups out.
    for (int k = 1; k <= positionCount; ++k) report.text(joined(group, k));
  }
  report.text(kHeaderTail).lineEnd();
}

void writeFileBlock(TextWriter& report, const RunState& run, const FileState& file) {
  const PositionCounts& stats = file.stats;
  writeFileHead(report, run, file);
  // Averages, counts, deviations: the same order as kHeaderGroups, so a change to one needs the
  // other.
  writeStatistics(report, stats, mean);
  writeAnswerCounts(report, stats);
  writeStatistics(report, stats, deviation);
  report.text(kDataEnd).lineEnd();

  report.integer(run.sequenceNumber).text(kBLineHead);
  writeStatistics(report, stats, deviation);
  report.text(kDataEnd).lineEnd();

  report.integer(run.sequenceNumber).text(kCLineHead);
  writeAnswerCounts(report, stats);
  report.text(kDataEnd).lineEnd();

  // One line per answer value; with the a, b and c lines before and the two e lines after, this
  // makes 14.
  for (int v = 1; v <= 9; ++v) writeValueLine(report, run.sequenceNumber, stats, v);
  for (std::string_view eLine : kELines) {
    report.text(std::to_string(run.sequenceNumber)).text(eLine).lineEnd();
  }
}

void writeErrorRow(TextWriter& report, const RunState& run, const FileState& file) {
  writeFileHead(report, run, file);
  report.text(kErrorTail).lineEnd();
}

}  // namespace

namespace {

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
