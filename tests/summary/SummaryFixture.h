#pragma once
// A small survey for the summary's tests: two classes in one group (the same maxima typed
// with other separators), a faulty file between them and the next group, a group of a
// pattern of its own whose class holds a comma and whose title holds double quotes, and an
// entry that is no answer file.

#include "support/TestFiles.h"

namespace shukei::test {

inline void writeSmallSurvey(const TempDir& dir) {
  dir.write("a1.txt",
            cp932(crlf({"c=1-1", "t=調査", "n=山田", "x=34-5", "12-3", "30-5", "31-4", "/end"})));
  dir.write("b1.txt", cp932(crlf({"c=1-2", "t=調査", "n=佐藤", "x=3-45", "3 4 5", "/end"})));
  dir.write("c1.txt", cp932(crlf({"c=2/3", "t=調査", "n=田中", "x=34-5", "12", "/end"})));
  dir.write("d1.txt",
            cp932(crlf({"\"c=2,1\"", "t=調査\"2\"", "n=鈴木", "x=222", "210", "000", "/end"})));
  dir.write("notes.doc", "not an answer file");
}

}  // namespace shukei::test
