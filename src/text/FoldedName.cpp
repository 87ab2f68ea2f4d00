#include "text/FoldedName.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "text/Text.h"

namespace shukei {

namespace {

std::string mapped(std::string_view name, int options) {
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t length = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
      static_cast<utf8proc_ssize_t>(name.size()), &folded, static_cast<utf8proc_option_t>(options));
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(folded, &std::free);
  if (length < 0) return lowerAscii(name);
  return {reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length)};
}

}  // namespace

std::string foldedName(std::string_view name) {
  return mapped(name, UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD |
                          UTF8PROC_IGNORE);
}

std::string foldedFileName(std::string_view name) {
  const std::size_t kept = name.find_last_not_of(". ");
  // A name of dots and spaces only stays itself: "." and ".." are no file's names.
  const std::string_view trimmed = kept == std::string_view::npos ? name : name.substr(0, kept + 1);
  // Case only: a file system folds no widths, so "ｘｃｌａｓｓｅｓ.ｔｘｔ" is a name of its own.
  return mapped(trimmed, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
}

}  // namespace shukei
