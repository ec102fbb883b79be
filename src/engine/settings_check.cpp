#include "engine/settings_check.h"

#include <algorithm>

#include "protocol/text_input.h"

namespace vorlanth {
namespace {

std::optional<std::string> TrimmedText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return WithoutBlanksAround(*text);
}

bool IsControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

// The name's checks, after the window's: its rejection, or its bytes and
// warnings, go into `result`.
void CheckName(const std::string& text, SettingsCheckResult& result) {
  const auto reject = [&](SettingProblem problem) {
    result.rejection = SettingRejection{SettingField::Name, problem};
  };
  // Checked before the trailing ones are dropped: a name that reads back
  // other than it was written could never be confirmed.
  if (std::any_of(text.begin(), text.end(), IsControl)) return reject(SettingProblem::NameControl);
  switch (ModuleNameFault(text)) {
    case NameFault::NotGbk:
      return reject(SettingProblem::NameNotGbk);
    case NameFault::TooLong:
      return reject(SettingProblem::NameTooLong);
    case NameFault::None:
      break;
  }
  result.planned.name = ModuleNameBytes(text);
  if (text.starts_with(' ')) {
    result.warnings.push_back({SettingField::Name, SettingProblem::NameLeadingBlank});
  }
  if (text.ends_with(' ')) {
    result.warnings.push_back({SettingField::Name, SettingProblem::NameTrailingBlank});
  }
}

}  // namespace

std::string WithoutBlanksAround(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

SettingsCheckResult CheckSettingTexts(const SettingTexts& texts) {
  SettingsCheckResult result;
  PlannedSettings& planned = result.planned;
  const struct {
    std::optional<std::string> text;
    std::optional<Ipv4Address>& address;
    SettingField field;
    SettingProblem rejection;
  } addresses[] = {
      {TrimmedText(texts.ip), planned.ip, SettingField::Ip, SettingProblem::BadIp},
      {TrimmedText(texts.mask), planned.mask, SettingField::Mask, SettingProblem::BadMask},
      {TrimmedText(texts.gateway), planned.gateway, SettingField::Gateway,
       SettingProblem::BadGateway},
      {TrimmedText(texts.ntp), planned.ntp, SettingField::Ntp, SettingProblem::BadNtp},
  };
  for (const auto& box : addresses) {
    if (!box.text) continue;
    if (box.text->find('\0') == std::string::npos) box.address = ReadAddress(*box.text);
    if (!box.address) {
      result.rejection = SettingRejection{box.field, box.rejection};
      return result;
    }
  }
  if (texts.interval) {
    planned.interval = ReadInterval(WithoutBlanksAround(*texts.interval));
    if (!planned.interval) {
      result.rejection = SettingRejection{SettingField::Interval, SettingProblem::BadInterval};
      return result;
    }
  }
  if (texts.name) CheckName(*texts.name, result);
  return result;
}

}  // namespace vorlanth
