#pragma once
// The lines of the question file as questions: a line "選択肢: 1=あてはまらない, …, 5=あてはまる"
// gives the answer labels of the questions after it and is no question itself; a question
// whose text begins with "[逆]" is reversed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/SurveyModel.h"

namespace shukei {

// The questions of the lines, question 1 first.
std::vector<Question> questionsOf(const std::vector<std::string>& lines);

// The labels of a labels line (by value, 1 first, "" where a value has none), or nothing
// when the line is no labels line.
std::optional<std::vector<std::string>> labelsLine(std::string_view line);

}  // namespace shukei
