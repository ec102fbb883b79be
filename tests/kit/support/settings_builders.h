// The settings tests give a configure, in one place: new settings for a
// module, the settings a module's answer shows, and window boxes that pass
// the window's checks.
#pragma once

#include "protocol/gbk.h"
#include "protocol/module_frame.h"
#include "ui/settings_box_check.h"

namespace vorlanth::testing {

// Differs in every field from what the kit's and modsim's modules hold: a
// Chinese name and addresses in 10.9.0.0/16.
inline ModuleSettings NewSettings() {
  return {.name = Utf8ToGbk("机房二号"),
          .ip = {10, 9, 8, 7},
          .mask = {255, 0, 0, 0},
          .gateway = {10, 9, 0, 1},
          .ntp = {10, 9, 0, 2},
          .interval = 1234};
}

// What `answer` holds in the addresses and the interval; no name.
inline ModuleSettings SettingsShownBy(const ModuleFrame& answer) {
  return {.name = {},
          .ip = AddressAt(answer, kIpOffset),
          .mask = AddressAt(answer, kMaskOffset),
          .gateway = AddressAt(answer, kGatewayOffset),
          .ntp = AddressAt(answer, kNtpServerOffset),
          .interval = Interval(answer)};
}

// The six boxes as an operator fills them in, every one good; the name
// with blanks behind it, which are not sent.
inline ui::BoxTexts TypedBoxes() {
  return {.name = "NEW NAME  ",
          .ip = "10.0.0.5",
          .mask = "255.0.0.0",
          .gateway = "10.0.0.1",
          .ntp = "10.0.0.2",
          .interval = "1200"};
}

}  // namespace vorlanth::testing
