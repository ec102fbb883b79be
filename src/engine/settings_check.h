// The one check of settings given as texts before anything is sent: a plan
// line's cells and the configure command's options, and the window's
// settings boxes, each under its front end's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"

namespace vorlanth {

// The six settings as typed; what a missing text means is said by the
// rules the check takes (SettingsCheckRules::missing).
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

// What the check found: the settings to plan, or the first setting it
// rejects and why.
struct SettingTextsVerdict {
  PlannedSettings planned;
  std::optional<SettingRejection> rejection;
  std::vector<SettingWarning> warnings;  // only when nothing is rejected
};

// What a missing text stands for.
enum class MissingText {
  KeepsModuleValue,  // the setting is not planned
  ReadAsEmptyBox,    // checked as the empty text, so every setting is planned
};

// Where the two front ends read the same texts differently. The window
// keeps every way its operators know from its boxes: what they could type
// and send before, they still can. The command line is stricter, because
// its texts come from files and scripts, where what no one sees (a padded
// cell, a stray byte) must not change what is sent.
struct SettingsCheckRules {
  // Spaces and tabs around an address or the interval are dropped before it
  // is read. Spreadsheets and scripts pad cells; in the window's interval
  // box "600 " has always been refused, and the blanks around an address
  // are read the window's way (blanks between fields separate them).
  bool ignore_blanks_around = false;
  // An address text holding a zero byte is refused, where reading it would
  // stop at that byte and drop the rest unseen. A file can hold one without
  // anyone seeing it; the window's boxes read up to it, as they always have.
  bool refuse_zero_byte_in_address = false;
  // A name holding a control character (a code below 32, or 127) is
  // refused: the module would show it back otherwise than the file wrote
  // it, so the command line could never confirm it. The window sends what
  // its name box holds, as its operators know it to.
  bool refuse_control_in_name = false;
  // A plan's blank cell or an option not given keeps the module's value;
  // the window always has all six boxes, each checked as it stands.
  MissingText missing = MissingText::ReadAsEmptyBox;
};

// The command line's rules, for a plan's cells and the configure command's
// options.
inline constexpr SettingsCheckRules kCommandLineCheckRules{
    .ignore_blanks_around = true,
    .refuse_zero_byte_in_address = true,
    .refuse_control_in_name = true,
    .missing = MissingText::KeepsModuleValue,
};

// The window's rules, for its six settings boxes.
inline constexpr SettingsCheckRules kWindowCheckRules{
    .ignore_blanks_around = false,
    .refuse_zero_byte_in_address = false,
    .refuse_control_in_name = false,
    .missing = MissingText::ReadAsEmptyBox,
};

// Checks the texts in the window's order (IP, mask, gateway, NTP server,
// interval), stopping at the first failure: an address passes when
// ReadAddress reads it, the interval when ReadInterval does. Then the name:
// it must fit the 64-byte field in GBK and hold only characters GBK has
// (ModuleNameFault; a module would show a cut or replaced name back without
// a word); it is planned as ModuleNameBytes gives it, without its trailing
// characters of code 32 or less. Blanks at its start or end are warned of
// (NameLeadingBlank, NameTrailingBlank). `rules` says how blanks around, a
// zero byte, a control character in the name and a missing text are taken.
SettingTextsVerdict CheckSettingTexts(const SettingTexts& texts, const SettingsCheckRules& rules);

// `text` without the spaces and tabs around it.
std::string WithoutBlanksAround(std::string_view text);

}  // namespace vorlanth
