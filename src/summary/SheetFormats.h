#pragma once
// The formats the summary's sheets share: headings, means, shares, changes, notes.

#include "xlsx/SheetWriter.h"

namespace shukei {

struct Formats {
  lxw_format* title;
  lxw_format* bold;
  lxw_format* boldRight;  // a heading over numbers, which stand at the right of their cells
  lxw_format* heading;    // the same, wrapped in its cell (an answer and its label)
  lxw_format* mean;
  lxw_format* boldMean;
  lxw_format* share;  // a share as a percentage
  lxw_format* boldShare;
  lxw_format* change;  // a signed difference of means
  lxw_format* wrap;    // a question text, wrapped in its cell
  lxw_format* note;    // what the reader must be told
  lxw_format* count;   // a whole number: people, answers, a line
  lxw_format* boldCount;
  lxw_format* remarks;  // the framed box of the teacher's remark
  // The data table's and the files' own, placed before the data table is written beside the
  // other sheets: a number of its kind, a mean or deviation, a share (a fraction, as in the
  // CSV), a signed change.
  lxw_format* dataCount;
  lxw_format* dataMean;
  lxw_format* dataShare;
  lxw_format* dataChange;
};

// A signed difference to two decimals that never shows "-0.00": what rounds to zero is 0.00.
inline constexpr std::string_view kChangeFormat = "[>=0.005]+0.00;[<=-0.005]-0.00;0.00";

// The formats, added to book in the order of their members.
Formats makeFormats(Workbook& book);

}  // namespace shukei
