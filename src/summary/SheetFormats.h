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
};

// The formats, added to book in the order of their members.
Formats makeFormats(Workbook& book);

}  // namespace shukei
