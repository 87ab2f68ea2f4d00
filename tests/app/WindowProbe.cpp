/*
 * Feeds text to a widget as a user would and reads list entries and files back. type() walks the
 * UTF-16 units, choosing a key click or an input method commit for each character; the file
 * helpers join folder and name with a slash.
 */
#include "WindowProbe.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTest>

namespace shukei::test {

void type(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    // A surrogate pair goes out as one commit of two units, since half of one is no character; the
    // loop then skips the second unit.
    const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QInputMethodEvent event;
    event.setCommitString(text.mid(i, length));
    QApplication::sendEvent(widget, &event);
    i += length - 1;
  }
}

QStringList entries(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
  return texts;
}

bool writeFile(const QString& folder, const QString& name, std::string_view bytes) {
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  // A short write counts as a failure.
  return file.write(bytes.data(), size) == size;
}

std::string readFile(const QString& folder, const QString& name) {
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace shukei::test
