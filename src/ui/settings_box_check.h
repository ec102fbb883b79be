// The checks a configure command makes before it sends anything, in the
// window's order and with its words. Plain C++ shared by every window front
// end; texts are UTF-8. How each box's text is read is protocol/text_input.h.
#pragma once

#include <optional>
#include <string>

#include "protocol/module_frame.h"
#include "protocol/text_input.h"
#include "ui/settings_rejections.h"

namespace vorlanth::ui {

// The texts of the six settings boxes, Edit1 to Edit6.
struct SettingsTexts {
  std::string name;
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string ntp;
  std::string interval;

  friend bool operator==(const SettingsTexts&, const SettingsTexts&) = default;
};

// Either the settings a configure request writes, or the message that
// rejects the boxes.
struct SettingsCheck {
  std::optional<ModuleSettings> settings;
  const char* rejection = nullptr;
};

// Checks the boxes in order (IP, mask, gateway, NTP server, interval, name)
// and stops at the first that fails: an address box passes when ReadAddress
// reads it, the interval box when ReadInterval does, the name when
// ModuleNameFault finds no fault; it is sent as ModuleNameBytes gives it.
SettingsCheck CheckSettings(const SettingsTexts& boxes);

}  // namespace vorlanth::ui
