#pragma once
// What the summary knows of a survey: every answer file of the listing in order, with its
// header values and its fault, and per file and digit position how many gave each answer.
// Good files whose MAX patterns give the same position maxima form a group, numbered from 1
// in the order their first file is listed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answers/ValueCounts.h"
#include "report/FileCounts.h"

namespace shukei {

// Where and how an answer file broke a rule, or why it could not be read.
struct FileFault {
  std::string message;      // the words the tally gives for it
  long line = 0;            // the line where it broke; 0 when no line applies
  int question = 0;         // the digit position; 0 when none applies
  std::string character;    // the offending character; empty when none applies
  bool unreadable = false;  // the file could not be opened or read: no fault of its content
};

// A value kept out of line, or none, with std::optional's ways: for what few of many records
// hold, which then take one pointer each instead of the value's room.
template <typename T>
class OutOfLine {
 public:
  OutOfLine() = default;
  // Implicit, as an optional's: file.fault = FileFault{...}.
  OutOfLine(T value) : m_value(std::make_unique<T>(std::move(value))) {}
  OutOfLine(const OutOfLine& other)
      : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
  OutOfLine(OutOfLine&&) noexcept = default;
  OutOfLine& operator=(const OutOfLine& other) {
    if (this != &other) m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
    return *this;
  }
  OutOfLine& operator=(OutOfLine&&) noexcept = default;
  ~OutOfLine() = default;

  bool has_value() const { return m_value != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *m_value; }
  T& operator*() { return *m_value; }
  const T* operator->() const { return m_value.get(); }
  T* operator->() { return m_value.get(); }

 private:
  std::unique_ptr<T> m_value;
};

struct SurveyFile {
  std::string name;  // lower-cased, as every command shows it
  std::string className;
  std::string title;
  std::string teacher;
  std::string pattern;               // the header values as read; empty where reading never got
  long respondents = 0;              // answer lines of a good file, blank sheets not counted
  long blank = 0;                    // blank sheets: answer lines whose every answer is 0
  OutOfLine<FileFault> fault;        // a faulty file is left out of every figure
  std::vector<std::uint8_t> maxima;  // position maxima, question 1 first
  FileCounts counts;                 // per question, question 1 first
  std::size_t group = 0;             // from 1; 0 for a faulty file
  std::size_t listed = 0;            // its place in the listing
};

// A ".txt" file of the listing that is no answer file by its name, so no command reads it,
// and none of the tool's own files.
struct IgnoredFile {
  std::string name;  // lower-cased
  std::size_t listed = 0;
  bool systemInitial = false;  // its name begins with "x", as the tool's own files do
};

// A question of the question file: its text, whether it is reversed (its text begins with
// "[逆]": 1 is the good answer), and the labels of its answers (by value, 1 first; empty
// where the file gives none).
struct Question {
  std::string text;
  bool reversed = false;
  std::vector<std::string> labels;
};

struct SurveyGroup {
  std::vector<std::uint8_t> maxima;
  std::vector<std::size_t> files;   // places in Survey::files, listing order
  std::vector<ValueCounts> totals;  // the sums over its files, per question
  long respondents = 0;
};

struct Survey {
  std::vector<SurveyFile> files;
  std::vector<SurveyGroup> groups;
  std::vector<IgnoredFile> ignored;  // listing order
  std::vector<Question> questions;   // of the question file, question 1 first

  // Appends a file of the listing; a good one joins the group of its maxima, or a new one.
  void add(SurveyFile file);
  bool anyFaulty() const;
  // Whether a file could not be opened or read, a failure of the file system.
  bool anyUnreadable() const;
  // The text of question q (from 1) from the question file; empty when it has none.
  std::string_view questionText(int q) const;
  // Question q (from 1) of the question file; an empty one when it has none.
  const Question& question(int q) const;
};

// "問" and the number of question q.
std::string questionName(int q);

}  // namespace shukei
