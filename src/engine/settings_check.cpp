/*
 * Turns typed setting texts into a PlannedSettings, or into the first rejection met.
 * CheckSettingTexts runs the four addresses, then the interval, then the name, and the rules
 * decide beforehand what text each check sees. A setting with no text to read is skipped and stays
 * unplanned.
 */
#include "engine/settings_check.h"

#include <algorithm>

#include "protocol/text_input.h"

namespace vorlanth {
namespace {

// The text `rules` reads for a setting: nothing for one that keeps the
// module's value.
std::optional<std::string> TextRead(const std::optional<std::string>& text,
                                    const SettingsCheckRules& rules) {
  // An absent text is what counts as missing. A text that is present but empty goes on to the
  // checks under either rule, so a caller that wants the module's value kept must pass no text.
  if (!text) {
    if (rules.missing == MissingText::KeepsModuleValue) return std::nullopt;
    return std::string();
  }
  return *text;
}

// The same for an address or the interval, whose blanks around `rules` may
// drop.
std::optional<std::string> NumberTextRead(const std::optional<std::string>& text,
                                          const SettingsCheckRules& rules) {
  auto read = TextRead(text, rules);
  // A text of nothing but blanks becomes the empty text here, not a missing one, and is still
  // checked.
  if (read && rules.ignore_blanks_around) read = WithoutBlanksAround(*read);
  return read;
}

bool IsControl(char c) {
  // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as codes below 0x20
  // without this cast.
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

// The name's checks: its rejection, or its bytes and warnings, go into
// `result`.
void CheckName(const std::string& text, const SettingsCheckRules& rules,
               SettingTextsVerdict& result) {
  const auto reject = [&](SettingProblem problem) {
    result.rejection = SettingRejection{SettingField::Name, problem};
  };
  // Checked before the trailing ones are dropped: a name that reads back
  // other than it was written could never be confirmed.
  if (rules.refuse_control_in_name && std::any_of(text.begin(), text.end(), IsControl)) {
    return reject(SettingProblem::NameControl);
  }
  switch (ModuleNameFault(text)) {
    case NameFault::NotGbk:
      return reject(SettingProblem::NameNotGbk);
    case NameFault::TooLong:
      return reject(SettingProblem::NameTooLong);
    case NameFault::None:
      break;
  }
  result.planned.name = ModuleNameBytes(text);
  // The warnings look at the text as typed, since the planned bytes have already lost their
  // trailing blanks. A name of one space gets both warnings.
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
  // Without this return, substr would throw for a text that is empty or all blanks.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

SettingTextsVerdict CheckSettingTexts(const SettingTexts& texts, const SettingsCheckRules& rules) {
  SettingTextsVerdict result;
  PlannedSettings& planned = result.planned;
  const struct {
    std::optional<std::string> text;
    // A reference into `result.planned`, so reading an address in the loop plans it at once. After
    // a rejection the addresses read before it remain there, so look at `rejection` before using
    // `planned`.
    std::optional<Ipv4Address>& address;
    SettingField field;
    SettingProblem rejection;
  } addresses[] = {
      {NumberTextRead(texts.ip, rules), planned.ip, SettingField::Ip, SettingProblem::BadIp},
      {NumberTextRead(texts.mask, rules), planned.mask, SettingField::Mask,
       SettingProblem::BadMask},
      {NumberTextRead(texts.gateway, rules), planned.gateway, SettingField::Gateway,
       SettingProblem::BadGateway},
      {NumberTextRead(texts.ntp, rules), planned.ntp, SettingField::Ntp, SettingProblem::BadNtp},
  };
  for (const auto& box : addresses) {
    if (!box.text) continue;
    const bool refused =
        rules.refuse_zero_byte_in_address && box.text->find('\0') != std::string::npos;
    // A refused text leaves the address empty, as an unreadable one does, and both end in the same
    // rejection.
    if (!refused) box.address = ReadAddress(*box.text);
    if (!box.address) {
      result.rejection = SettingRejection{box.field, box.rejection};
      return result;
    }
  }
  if (const auto interval = NumberTextRead(texts.interval, rules)) {
    planned.interval = ReadInterval(*interval);
    if (!planned.interval) {
      result.rejection = SettingRejection{SettingField::Interval, SettingProblem::BadInterval};
      return result;
    }
  }
  // The name comes last and is rejected before any warning is added, so a verdict with a rejection
  // carries no warnings.
  if (const auto name = TextRead(texts.name, rules)) CheckName(*name, rules, result);
  return result;
}

}  // namespace vorlanth
