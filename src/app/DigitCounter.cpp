/*
 * Converts the text to UTF-8 once, lets countDigitPositions count over those bytes, and formats
 * the number as a caption.
 */
#include "app/DigitCounter.h"

#include <QByteArray>
#include <string_view>

#include "text/Text.h"

namespace shukei {

QString counterCaption(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  const std::size_t count = countDigitPositions(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  return QStringLiteral(" ") + QString::number(count);
}

}  // namespace shukei
