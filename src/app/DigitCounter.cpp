#include "app/DigitCounter.h"

#include <QList>

namespace shukei {
namespace {

bool isSeparator(char32_t c) { return c == U' ' || c == U'-' || c == U'.'; }

}  // namespace

int countDigitPositions(QStringView text) {
  int count = 0;
  for (const char32_t c : text.toUcs4()) {
    if (!isSeparator(c)) ++count;
  }
  return count;
}

QString counterCaption(QStringView text) {
  return QStringLiteral(" ") + QString::number(countDigitPositions(text));
}

}  // namespace shukei
