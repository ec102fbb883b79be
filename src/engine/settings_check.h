// The one check of settings given as texts (a plan line's cells or the
// configure command's options) before anything is sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"

namespace vorlanth {

// The six settings as typed; a missing text keeps the module's value.
struct SettingTexts {
  std::optional<std::string> name{};
  std::optional<std::string> ip{};
  std::optional<std::string> mask{};
  std::optional<std::string> gateway{};
  std::optional<std::string> ntp{};
  std::optional<std::string> interval{};
};

// What is wrong with a setting (a rejection) or worth telling (a warning).
enum class SettingProblem {
  BadIp,
  BadMask,
  BadGateway,
  BadNtp,
  BadInterval,
  NameControl,
  NameNotGbk,
  NameTooLong,
  NameLeadingBlank,   // a warning
  NameTrailingBlank,  // a warning
};

struct SettingRejection {
  SettingField field;
  SettingProblem problem;
};

// Something about a setting that is taken all the same, but that the
// operator should hear of.
struct SettingWarning {
  SettingField field;
  SettingProblem problem;
};

struct SettingsCheckResult {
  PlannedSettings planned;
  std::optional<SettingRejection> rejection;
  std::vector<SettingWarning> warnings;  // only when nothing is rejected
};

// Checks the texts with the window's checks and in its order (IP, mask,
// gateway, NTP server, interval), stopping at the first failure; blanks
// (spaces and tabs) around an address or the interval are ignored, and an
// address holding a zero byte is rejected (the window's reading would stop
// there and drop the rest unseen). Then the name: a control character
// anywhere (a code below 32, or 127) is rejected; it must fit the 64-byte
// field in GBK and hold only characters GBK has (the window would cut or
// replace them without a word). A name loses its trailing characters of
// code 32 or less, as the window's does; blanks at its start or end are
// warned of (NameLeadingBlank, NameTrailingBlank).
SettingsCheckResult CheckSettingTexts(const SettingTexts& texts);

// `text` without the spaces and tabs around it.
std::string WithoutBlanksAround(std::string_view text);

}  // namespace vorlanth
