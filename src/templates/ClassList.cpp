#include "templates/ClassList.h"

namespace shukei {

ClassList::ClassList(const std::string& path) : m_reader(FieldReader::openFile(path)) {}

bool ClassList::read(ClassRecord& record) {
  std::string* const fields[] = {&record.fileName, &record.className, &record.title,
                                 &record.teacher};
  for (std::string* field : fields) {
    if (m_reader.atEnd()) return false;
    field->assign(m_reader.readField());
  }
  return true;
}

}  // namespace shukei
