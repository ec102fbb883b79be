/*
 * Fills one local ModuleSettings box by box: the address boxes share a loop over a table, while
 * the interval and the name, read differently, follow it. A refusal returns at once and drops
 * whatever was filled in.
 */
#include "ui/settings_checks.h"

namespace vorlanth::ui {

SettingsCheck CheckSettings(const SettingsTexts& boxes) {
  ModuleSettings settings;
  const struct {
    const std::string& text;
    // Refers into settings, so the loop's assignment through a const row still writes the real
    // field.
    Ipv4Address& address;
    texts::Txt rejection;
  } addresses[] = {
      {boxes.ip, settings.ip, texts::Txt::IpRejected},
      {boxes.mask, settings.mask, texts::Txt::MaskRejected},
      {boxes.gateway, settings.gateway, texts::Txt::GatewayRejected},
      {boxes.ntp, settings.ntp, texts::Txt::NtpServerRejected},
  };
  for (const auto& box : addresses) {
    const auto address = ReadAddress(box.text);
    if (!address) return {std::nullopt, box.rejection};
    box.address = *address;
  }
  const auto interval = ReadInterval(boxes.interval);
  if (!interval) return {std::nullopt, texts::Txt::IntervalRejected};
  settings.interval = *interval;
  switch (ModuleNameFault(boxes.name)) {
    case NameFault::NotGbk:
      return {std::nullopt, texts::Txt::NameNotGbkRejected};
    case NameFault::TooLong:
      return {std::nullopt, texts::Txt::NameTooLongRejected};
    case NameFault::None:
      break;
  }
  settings.name = ModuleNameBytes(boxes.name);
  // Without std::move the braces would copy the local.
  return {std::move(settings), std::nullopt};
}

}  // namespace vorlanth::ui
