#pragma once
// The digit-position counter under Text3: how many characters of the MAX pattern are not
// separators, counted by the core's counter. It checks nothing else; any text gives a count.

#include <QString>
#include <QStringView>

namespace shukei {

// The caption of Label6: a space and the count.
QString counterCaption(QStringView text);

}  // namespace shukei
