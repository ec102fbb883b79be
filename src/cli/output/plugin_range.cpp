/*
 * Reads a threshold text into a PluginRange and tests values against it. Malformed text gives
 * nothing rather than a guessed range.
 */
#include "cli/output/plugin_range.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace vorlanth::cli {
namespace {

std::optional<double> NumberOf(std::string_view text) {
  // strtod alone would take leading blanks, "inf" and hexadecimal.
  if (text.empty()) return std::nullopt;
  // This also refuses a plus sign and exponents such as "1e3".
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
  }
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // The whole text must be one number: for "1-2" strtod stops at the minus, and the text is
  // refused.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace

bool PluginRange::Alerts(double value) const {
  // Both ends belong to the range: with 10:20 the value 10 raises no alert, with @10:20 it does.
  const bool within = (!start || value >= *start) && (!end || value <= *end);
  return inside ? within : !within;
}

std::optional<PluginRange> ReadPluginRange(std::string_view text) {
  PluginRange range;
  if (text.starts_with('@')) {
    range.inside = true;
    text.remove_prefix(1);
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    const auto end = NumberOf(text);
    if (!end) return std::nullopt;
    range.start = 0.0;
    range.end = end;
  } else {
    const std::string_view first = text.substr(0, colon);
    const std::string_view second = text.substr(colon + 1);
    if (first == "~") {
      range.start = std::nullopt;
    } else if (first.empty()) {
      range.start = 0.0;
    } else {
      range.start = NumberOf(first);
      if (!range.start) return std::nullopt;
    }
    if (!second.empty()) {
      range.end = NumberOf(second);
      if (!range.end) return std::nullopt;
    }
    // A lone ":" is refused, while "~:" passes as a range without ends.
    if (first.empty() && second.empty()) return std::nullopt;
  }
  // A bare "-5" ends here too, since its start is 0.
  if (range.start && range.end && *range.start > *range.end) return std::nullopt;
  return range;
}

}  // namespace vorlanth::cli
