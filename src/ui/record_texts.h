// What the window shows of one module record: its device-list cells and
// its six settings-box texts.
#pragma once

#include <string>

#include "protocol/module_frame.h"
#include "ui/settings_checks.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {

// The cells of one device-list row: name, IP and MAC text.
struct DeviceRowTexts {
  std::string name;
  std::string ip;
  std::string mac;

  const std::string& Cell(int column) const;
};

DeviceRowTexts DeviceRowTextsOf(const ModuleFrame& record);

// Edit1..Edit6 as filled from a record: name, IP, mask, gateway, NTP
// server and interval texts.
SettingsTexts SettingsTextsOf(const ModuleFrame& record);

}  // namespace vorlanth::ui
