#pragma once
// The digit-position counter under Text3: how many characters of the MAX pattern are not
// separators. It checks nothing else; any text gives a count.

#include <QString>
#include <QStringView>

namespace shukei {

// The characters of text other than " ", "-" and "."; a character outside the basic plane
// (a surrogate pair) counts once.
int countDigitPositions(QStringView text);

// The caption of Label6: a space and the count.
QString counterCaption(QStringView text);

}  // namespace shukei
