#include "summary/SummaryTexts.h"

namespace shukei {

bool classSheetsWritten(const SurveyReport& report) {
  return report.classes.size() <= kMostClassSheets;
}

std::string filesLine(const SurveyReport& report) {
  const std::size_t answerFiles = report.files.size() - report.ignored;
  std::string line = "回答ファイル " + std::to_string(answerFiles) + "、うち問題のあるファイル " +
                     std::to_string(report.faulty);
  if (report.blank > 0) line += "、白紙 " + std::to_string(report.blank) + " 枚";
  if (report.ignored > 0) line += "、対象外の .txt ファイル " + std::to_string(report.ignored);
  return line;
}

std::vector<std::string> surveyNotes(const SurveyReport& report) {
  std::vector<std::string> notes;
  if (report.ignored > 0) {
    notes.push_back("ファイル名の先頭が a, b, c, d, e, m, s のどれでもない .txt ファイルが " +
                    std::to_string(report.ignored) + " 個あり、集計していません（対象外）。");
  }
  for (const GroupReport& group : report.groups) {
    if (!group.lone) continue;
    const Unit& unit = report.classes[group.classes.front()];
    notes.push_back(std::string(unit.first->name) + "（" + unit.name + "）の MAX「" +
                    unit.first->pattern +
                    "」はほかのクラスの MAX と違うため、ほかのクラスの全体に含まれていません。"
                    "MAX の入力の誤りかもしれません。");
  }
  if (report.classes.size() > kMostClassSheets) {
    notes.push_back("クラスが " + std::to_string(report.classes.size()) + " あり " +
                    std::to_string(kMostClassSheets) +
                    " を超えるため、クラスごとのシートとページは作りません。");
  }
  if (report.classes.empty()) notes.emplace_back(kNoGoodFile);
  return notes;
}

std::string faultText(const FileFault& fault) {
  std::string where;
  if (fault.line > 0) where += std::to_string(fault.line) + "行目";
  if (fault.question > 0) where += "、" + questionName(fault.question);
  if (!fault.character.empty()) where += "、文字「" + fault.character + "」";
  return where.empty() ? fault.message : fault.message + "（" + where + "）";
}

}  // namespace shukei
