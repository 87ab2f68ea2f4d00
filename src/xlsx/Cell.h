#pragma once
// What a table's cell holds, as a sheet writes it and any other table (a CSV) may: nothing, a
// text or a number. A cell only points at its text, which must outlive it.

#include <cstdint>
#include <span>
#include <string_view>

namespace shukei {

// A cell of a table: empty, a text, or a number.
struct Cell {
  enum class Kind { Empty, Text, Number };
  Kind kind = Kind::Empty;
  std::string_view text;
  double number = 0;

  static Cell of(std::string_view t) { return {Kind::Text, t, 0}; }
  static Cell of(double n) { return {Kind::Number, {}, n}; }
  static Cell of(std::int64_t n) { return of(static_cast<double>(n)); }
};

using Row = std::span<const Cell>;

}  // namespace shukei
