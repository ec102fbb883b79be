// The tables that describe one concept per row (setting fields, findings,
// outcomes) are indexed by their enum; this checks at compile time that row
// i is the one of the enumerator with value i.
#pragma once

#include <cstddef>

namespace vorlanth {

template <class Table, class Row, class Key>
constexpr bool RowsInEnumOrder(const Table& table, Key Row::*key) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].*key) != i) return false;
  }
  return true;
}

}  // namespace vorlanth
