/*
 * Composes the Japanese sentences that the HTML page and the workbook both show, so that the two
 * say the same. The functions read a finished SurveyReport, or one unit or file of it, and return
 * new strings; they keep no state and can be called in any order. outputNotes joins the notes on
 * this survey with those on the comparison, and faultyClassText builds on faultText. Counts and
 * lists in the report are taken as agreeing with each other and are not checked here.
 */
#include "summary/SummaryTexts.h"

namespace shukei {

bool classSheetsWritten(const SurveyReport& report) {
  // Faulty classes count towards the limit as well: 97 good and 3 faulty make 100 and get their
  // sheets, 98 and 3 make 101 and get none.
  return report.classes.size() + report.faultyClasses.size() <= kMostClassSheets;
}

std::string filesLine(const SurveyReport& report) {
  // report.files holds the ignored entries too, so 6 entries with 2 ignored are 4 answer files.
  // The subtraction is unsigned: ignored must not exceed the number of entries.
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
    std::string names;
    for (const FileEntry& entry : report.files) {
      if (entry.status != FileStatus::Ignored) continue;
      names += (names.empty() ? "" : "、") + std::string(entry.name);
    }
    notes.push_back("回答ファイルの名前（先頭が a, b, c, d, e, m, s）ではない .txt ファイルが " +
                    std::to_string(report.ignored) + " 個あり、集計していません（対象外）: " +
                    names + "。理由は回答ファイルの一覧にあります。");
  }
  for (const GroupReport& group : report.groups) {
    if (!group.lone) continue;
    // The group's first class stands for it in the note, so a lone group must have a good class.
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
  // Lines and questions count from 1 here; 0 means that the fault names none, and that part is
  // left out.
  if (fault.line > 0) where += std::to_string(fault.line) + "行目";
  if (fault.question > 0) where += "、" + questionName(fault.question);
  if (!fault.character.empty()) where += "、文字「" + fault.character + "」";
  return where.empty() ? fault.message : fault.message + "（" + where + "）";
}

std::string faultyClassText(const SurveyFile& file) {
  // Only for a file that has a fault, as it is dereferenced unchecked.
  return "集計から除外: " + file.name + " " + faultText(*file.fault) +
         "。ファイルを直して、もう一度集計してください。";
}

std::string countedText(const Unit& unit) {
  // The total is derived, not stored: 5 counted and 1 left out give "5 / 6 クラス".
  return std::to_string(unit.counted) + " / " + std::to_string(unit.counted + unit.leftOut.size()) +
         " クラス";
}

std::string leftOutText(const Unit& unit) {
  if (unit.leftOut.empty()) return {};
  std::string text = unit.name + " の集計から除外したクラス: ";
  for (std::size_t k = 0; k < unit.leftOut.size(); ++k) {
    // Goes by the index because text already holds the opening words and is never empty here.
    if (k > 0) text += "、";
    text += faultyClassName(*unit.leftOut[k]) + "（" + unit.leftOut[k]->name + "）";
  }
  return text;
}

namespace {

std::string joined(const std::vector<Comparison::Unpaired>& classes) {
  std::string text;
  for (const Comparison::Unpaired& c : classes) {
    if (!text.empty()) text += "、";
    text += c.className + "（" + c.file + "）";
  }
  return text;
}

}  // namespace

std::vector<std::string> comparisonNotes(const SurveyReport& report) {
  std::vector<std::string> notes;
  // The comparison is read only when there is a previous survey.
  if (!report.hasPrevious) return notes;
  const Comparison& c = report.comparison;
  if (!c.newClasses.empty()) {
    notes.push_back("前回の集計に同じ名前のクラスがないため比べていないクラス: " +
                    joined(c.newClasses));
  }
  if (!c.goneClasses.empty()) {
    notes.push_back("前回の集計にあり今回にないクラス: " + joined(c.goneClasses) +
                    "（学年と全体の前回には含めています）");
  }
  for (const Comparison::Twice& twice : c.twice) {
    // Of two classes with the same name the report's "used" file is the one compared; the note
    // names both.
    notes.push_back("前回の集計にクラス「" + twice.className + "」が二つあります（" + twice.used +
                    " と " + twice.other + "）。先の " + twice.used + " と比べています。");
  }
  for (const Comparison::ScaleChange& change : c.scaleChanges) {
    std::string classes;
    for (const std::string& name : change.classes) classes += (classes.empty() ? "" : "、") + name;
    // A maximum of 0 before means that the question did not exist then, and is put in words
    // instead of as a number.
    notes.push_back(questionName(change.question) +
                    " は選択肢の数が変わったため前回と比べていません（" +
                    (change.before == 0 ? std::string("前回はこの設問なし")
                                        : "前回 MAX " + std::to_string(change.before)) +
                    "、今回 MAX " + std::to_string(change.now) + "）: " + classes);
  }
  return notes;
}

std::string cohortGradeName(std::string_view grade) {
  std::size_t digits = 0;
  while (digits < grade.size() && grade[digits] >= '0' && grade[digits] <= '9') ++digits;
  // Six digits at most keep the number within int, so stoi cannot throw. Only ASCII digits count:
  // a grade that starts with a full-width digit has none and gives an empty name.
  if (digits == 0 || digits > 6) return {};
  const int number = std::stoi(std::string(grade.substr(0, digits)));
  if (number <= 1) return {};
  // What follows the digits is kept: "10年" gives "9年".
  return std::to_string(number - 1) + std::string(grade.substr(digits));
}

std::vector<std::string> outputNotes(const SurveyReport& report) {
  std::vector<std::string> notes = surveyNotes(report);
  for (std::string& note : comparisonNotes(report)) notes.push_back(std::move(note));
  return notes;
}

std::string nothingComparable(const SurveyReport& report, std::string_view folder) {
  const Comparison& c = report.comparison;
  std::string why;
  // Tested first, since with no files at all the next test would hold too, as 0 == 0.
  if (c.previousFiles == 0) {
    why = "回答ファイルがありません";
  } else if (c.previousFaulty == c.previousFiles) {
    why = "回答ファイルはどれも問題があり集計できません";
  } else if (report.classes.empty()) {
    // Has to precede the test below, which would also hold with no classes and no new ones.
    why = "今回の集計できるクラスがありません";
  } else if (c.newClasses.size() == report.classes.size()) {
    why = "今回と同じ名前のクラスがありません";
  } else {
    // Reached by elimination, not checked: it is true only if the caller has already found that
    // nothing can be compared.
    why = "同じ名前のクラスはありますが、どの設問も選択肢の数（MAX）が違います";
  }
  return "★★★前回の集計のフォルダ「" + std::string(folder) +
         "」には、今回と比べられるものがありません（" + why + "）。集計のまとめは作っていません。";
}

}  // namespace shukei
