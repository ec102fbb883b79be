// A threshold as monitoring plugins take it with -w and -c: "10" (alert
// outside 0..10), "10:" (below 10), "~:10" (above 10), "10:20" (outside
// 10..20), "@10:20" (inside 10..20).
#pragma once

#include <optional>
#include <string_view>

namespace vorlanth::cli {

struct PluginRange {
  std::optional<double> start;  // none: no lower end (~)
  std::optional<double> end;    // none: no upper end
  bool inside = false;          // @: alert inside instead of outside

  bool Alerts(double value) const;
};

// Nothing when `text` is no range, or its start is above its end.
std::optional<PluginRange> ReadPluginRange(std::string_view text);

}  // namespace vorlanth::cli
