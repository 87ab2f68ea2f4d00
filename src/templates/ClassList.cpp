/*
 * Reads the class list as a stream, piece by piece, so long fields need no memory of their own.
 * The methods move one shared reader forward, so the order of calls decides which field is which.
 */
#include "templates/ClassList.h"

#include "text/Text.h"

namespace shukei {

ClassList::ClassList(const std::string& path) : m_reader(FieldReader::openFile(path)) {}

bool ClassList::readName(std::string& name) {
  name.clear();
  for (FieldPiece piece{{}, false}; !piece.last;) {
    piece = m_reader.readPiece();
    name += piece.text();
    if (name.size() > kMostName) {
      // Steps back when the cut falls inside a character: a three-byte one starting at offset 4095
      // is dropped whole, leaving 4095 bytes.
      std::size_t end = kMostName;
      while (end > 0 && !startsCharacter(name[end])) --end;
      name.resize(end);
      if (!piece.last) m_reader.skipRest();
      return true;
    }
  }
  return false;
}

bool ClassList::copyField(TextWriter& writer) {
  // Asked first, because an empty field is still a field and counts as copied.
  if (m_reader.atEnd()) return false;
  for (FieldPiece piece{{}, false}; !piece.last;) {
    piece = m_reader.readPiece();
    writer.text(piece.text());
  }
  return true;
}

bool ClassList::skipFields(int count) {
  for (int k = 0; k < count; ++k) {
    if (m_reader.atEnd()) return false;
    m_reader.readPiece();
    m_reader.skipRest();
  }
  return true;
}

}  // namespace shukei
