#include "ui/settings_checks.h"

namespace vorlanth::ui {

SettingsCheck CheckSettings(const SettingsTexts& boxes) {
  ModuleSettings settings;
  const struct {
    const std::string& text;
    Ipv4Address& address;
    const char* rejection;
  } addresses[] = {
      {boxes.ip, settings.ip, kIpRejected},
      {boxes.mask, settings.mask, kMaskRejected},
      {boxes.gateway, settings.gateway, kGatewayRejected},
      {boxes.ntp, settings.ntp, kNtpServerRejected},
  };
  for (const auto& box : addresses) {
    const auto address = ReadAddress(box.text);
    if (!address) return {std::nullopt, box.rejection};
    box.address = *address;
  }
  const auto interval = ReadInterval(boxes.interval);
  if (!interval) return {std::nullopt, kIntervalRejected};
  settings.interval = *interval;
  switch (ModuleNameFault(boxes.name)) {
    case NameFault::NotGbk:
      return {std::nullopt, kNameNotGbkRejected};
    case NameFault::TooLong:
      return {std::nullopt, kNameTooLongRejected};
    case NameFault::None:
      break;
  }
  settings.name = ModuleNameBytes(boxes.name);
  return {std::move(settings), nullptr};
}

}  // namespace vorlanth::ui
