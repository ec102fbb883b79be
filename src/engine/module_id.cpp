#include "engine/module_id.h"

#include "engine/settings_check.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"

namespace vorlanth {

std::string ModuleIdText(const MacAddress& id) {
  std::string text;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i > 0) text += ':';
    text += HexText(std::span<const std::uint8_t>(&id[i], 1));
  }
  return text;
}

std::optional<MacAddress> ParseModuleId(std::string_view text) {
  const std::string trimmed = WithoutBlanksAround(text);
  const bool separated = trimmed.size() == 17;
  if (!separated && trimmed.size() != 12) return std::nullopt;
  const char separator = separated ? trimmed[2] : '\0';
  if (separated && separator != ':' && separator != '-') return std::nullopt;

  MacAddress id{};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (separated && i > 0 && trimmed[pos++] != separator) return std::nullopt;
    const int high = HexDigitValue(trimmed[pos]);
    const int low = HexDigitValue(trimmed[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id[i] = static_cast<std::uint8_t>(high << 4 | low);
    pos += 2;
  }
  return id;
}

}  // namespace vorlanth
