// The window's check of its six settings boxes before a configure request:
// the engine's check under the window's rules, and the words the window
// refuses a box with. Plain C++ shared by every window front end; texts are
// UTF-8.
#pragma once

#include <optional>
#include <string>

#include "engine/settings_check.h"
#include "protocol/module_frame.h"
#include "texts/texts.h"

namespace vorlanth::ui {

// The texts of the six settings boxes, Edit1 to Edit6.
struct BoxTexts {
  std::string name;
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string ntp;
  std::string interval;

  friend bool operator==(const BoxTexts&, const BoxTexts&) = default;
};

// Either the settings a configure request writes, or the key of the message
// that rejects the boxes.
struct SettingsFromBoxes {
  std::optional<ModuleSettings> settings;
  std::optional<texts::Txt> rejection;
};

// Checks the boxes with CheckSettingTexts under kWindowCheckRules, in its
// order (IP, mask, gateway, NTP server, interval, name), and stops at the
// first that fails, told with BoxRejectionText. The name is sent as
// ModuleNameBytes gives it; warnings are not shown.
SettingsFromBoxes CheckBoxTexts(const BoxTexts& boxes);

// The words the window refuses a box with for `problem`; nothing for a
// problem the window's rules never find (a control character in the name,
// the blanks warned of).
std::optional<texts::Txt> BoxRejectionText(SettingProblem problem);

}  // namespace vorlanth::ui
