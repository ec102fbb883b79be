// The module MACs each list row's ID was answered with in a search. The
// window lists one row per ID (the first answer wins); when more than one
// module answers under it, each of them takes whatever is sent to that ID,
// so the technician must know before a configure or a factory reset.
#pragma once

#include <string>
#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth::ui {

class SharedIds {
 public:
  // A search starts: nothing is known of any row.
  void Clear() { rows_.clear(); }
  // `row`'s ID was answered with `module_mac`. True when the MAC is new to
  // the row and the row now has more than one.
  bool Note(int row, const MacAddress& module_mac);
  // The row's module MACs, the first seen first; none for a row not noted.
  const std::vector<MacAddress>& ModuleMacs(int row) const;
  bool IsShared(int row) const { return ModuleMacs(row).size() > 1; }
  // The row's module MACs as a text, ", " between them.
  std::string ModuleMacsText(int row) const;

 private:
  std::vector<std::vector<MacAddress>> rows_;
};

}  // namespace vorlanth::ui
