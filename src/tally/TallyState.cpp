/*
 * Puts the placeholder texts back before a file is read, so no earlier header text carries over.
 */
#include "tally/TallyState.h"

namespace shukei {

void FileState::reset(std::string loweredName) {
  fileName = std::move(loweredName);
  className = kStartClass;
  title = kStartTitle;
  teacher = kStartTeacher;
  patternText = kStartPattern;
  failed = false;
}

}  // namespace shukei
