#include "engine/module_id.h"

#include "protocol/text_forms.h"
#include "protocol/text_input.h"

namespace vorlanth {
namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string ModuleIdText(const MacAddress& id) {
  std::string text;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i > 0) text += ':';
    text += HexText(std::span<const std::uint8_t>(&id[i], 1));
  }
  return text;
}

std::optional<MacAddress> ParseModuleId(std::string_view text) {
  text = Trimmed(text);
  const bool separated = text.size() == 17;
  if (!separated && text.size() != 12) return std::nullopt;
  const char separator = separated ? text[2] : '\0';
  if (separated && separator != ':' && separator != '-') return std::nullopt;

  MacAddress id{};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (separated && i > 0 && text[pos++] != separator) return std::nullopt;
    const int high = HexDigitValue(text[pos]);
    const int low = HexDigitValue(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id[i] = static_cast<std::uint8_t>(high << 4 | low);
    pos += 2;
  }
  return id;
}

}  // namespace vorlanth
