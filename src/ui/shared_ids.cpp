/*
 * Keeps, per list row, the distinct module MACs that answered, growing the rows as they are noted.
 */
#include "ui/shared_ids.h"

#include <algorithm>
#include <cstddef>

#include "engine/module_id.h"

namespace vorlanth::ui {

bool SharedIds::Note(int row, const MacAddress& module_mac) {
  if (row < 0) return false;
  const auto index = static_cast<std::size_t>(row);
  if (index >= rows_.size()) rows_.resize(index + 1);
  std::vector<MacAddress>& macs = rows_[index];
  if (std::find(macs.begin(), macs.end(), module_mac) != macs.end()) return false;
  macs.push_back(module_mac);
  // For one row, noting A, B, B returns false, true, false: each further module is told of once.
  return macs.size() > 1;
}

const std::vector<MacAddress>& SharedIds::ModuleMacs(int row) const {
  // Static, as the caller gets a reference that must outlive the call.
  static const std::vector<MacAddress> kNone;
  const auto index = static_cast<std::size_t>(row);
  if (row < 0 || index >= rows_.size()) return kNone;
  return rows_[index];
}

std::string SharedIds::ModuleMacsText(int row) const {
  std::string text;
  for (const MacAddress& mac : ModuleMacs(row)) {
    if (!text.empty()) text += ", ";
    text += ModuleIdText(mac);
  }
  return text;
}

}  // namespace vorlanth::ui
