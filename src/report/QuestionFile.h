#pragma once
// The question file: one question text per line, line 1 for question 1, in code page 932 or
// UTF-8 by the rule of answer files.

#include <string>
#include <vector>

namespace shukei {

inline constexpr std::string_view kDefaultQuestionsName = "xquestions.txt";

// The lines of the file at path (questions and labels lines, at most two per digit
// position); nothing when the file does not exist and mustExist is false. Throws FileError,
// also when a link stands in the file's place (kNotRegularFile): only a file of the folder
// itself is read, never what a link points to.
std::vector<std::string> readQuestions(const std::string& path, bool mustExist);

}  // namespace shukei
