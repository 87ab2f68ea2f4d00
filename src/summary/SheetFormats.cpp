/*
 * Builds each cell style from a few small helpers, registers it with the workbook through
 * addFormat, and gathers the returned pointers in one Formats for the sheets to share.
 */
#include "summary/SheetFormats.h"

namespace shukei {
namespace {

CellStyle bold() {
  CellStyle style;
  style.bold = true;
  return style;
}

CellStyle boldRight(bool wrapped) {
  CellStyle style = bold();
  style.right = true;
  style.wrap = wrapped;
  return style;
}

CellStyle number(std::string_view numberFormat, bool isBold) {
  CellStyle style;
  style.bold = isBold;
  style.numberFormat = numberFormat;
  return style;
}

}  // namespace

Formats makeFormats(Workbook& book) {
  CellStyle title = bold();
  title.fontSize = 14;
  CellStyle wrap;
  wrap.top = true;
  wrap.wrap = true;
  CellStyle note = bold();
  note.fontColour = 0xB00020;
  // Value-initialised, so a member left without a line below is a null pointer, not an
  // indeterminate one.
  Formats f{};
  f.title = addFormat(book, title);
  f.bold = addFormat(book, bold());
  f.boldRight = addFormat(book, boldRight(false));
  f.heading = addFormat(book, boldRight(true));
  f.mean = addFormat(book, number("0.00", false));
  f.boldMean = addFormat(book, number("0.00", true));
  f.share = addFormat(book, number("0%", false));
  f.boldShare = addFormat(book, number("0%", true));
  // A change of -0.004 meets neither bound of this format and falls to its last section, 0.00.
  f.change = addFormat(book, number(kChangeFormat, false));
  f.wrap = addFormat(book, wrap);
  f.note = addFormat(book, note);
  f.count = addFormat(book, number("0", false));
  f.boldCount = addFormat(book, number("0", true));
  CellStyle remarks;
  remarks.top = true;
  remarks.wrap = true;
  remarks.border = true;
  f.remarks = addFormat(book, remarks);
  f.dataCount = addFormat(book, number("0", false));
  f.dataMean = addFormat(book, number("0.00", false));
  // Three decimals of the fraction itself: 0.256 stays 0.256, where the share format above shows
  // 26%.
  f.dataShare = addFormat(book, number("0.000", false));
  f.dataChange = addFormat(book, number(kChangeFormat, false));
  return f;
}

}  // namespace shukei
