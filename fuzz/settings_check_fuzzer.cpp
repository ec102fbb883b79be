// The check of settings given as texts takes any six texts, each given or
// not. It rejects one setting, the first in its order that is wrong, and
// plans none of it or of those after; or it plans exactly the settings
// given, each reading back as typed: addresses and the interval through
// their dotted and decimal forms, the name as GBK bytes that fit the field.
//
// Input: a line per setting (name, IP, mask, gateway, NTP server,
// interval); a line starting with '=' gives the rest of it as the text, any
// other leaves the setting out.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings_check.h"
#include "fuzz_input.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "protocol/text_input.h"

namespace vorlanth {
namespace {

using fuzzing::Require;

// In the order the check goes through them.
constexpr std::array kCheckOrder = {SettingField::Ip,       SettingField::Mask,
                                    SettingField::Gateway,  SettingField::Ntp,
                                    SettingField::Interval, SettingField::Name};

std::array<std::optional<std::string>, 6> ReadTexts(std::string_view input) {
  std::array<std::optional<std::string>, 6> texts;
  for (auto& text : texts) {
    // Without a newline find returns npos, and the min turns that into the rest of the input.
    const auto end = std::min(input.find('\n'), input.size());
    // A leading '=' means the line end is at least 1, so end - 1 cannot wrap.
    if (input.starts_with('=')) text = std::string(input.substr(1, end - 1));
    // The last line may have no newline to skip, and remove_prefix past the size is undefined,
    // hence the min.
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return texts;
}

// Returns a reference into `texts`, which must outlive it.
const std::optional<std::string>& TextOf(const SettingTexts& texts, SettingField field) {
  switch (field) {
    case SettingField::Name:
      return texts.name;
    case SettingField::Ip:
      return texts.ip;
    case SettingField::Mask:
      return texts.mask;
    case SettingField::Gateway:
      return texts.gateway;
    case SettingField::Ntp:
      return texts.ntp;
    case SettingField::Interval:
      break;
  }
  return texts.interval;
}

// Meant for the four address fields alone: any field without a case of its own, Name and Interval
// included, gets the NTP address.
const std::optional<Ipv4Address>& AddressOf(const PlannedSettings& planned, SettingField field) {
  switch (field) {
    case SettingField::Ip:
      return planned.ip;
    case SettingField::Mask:
      return planned.mask;
    case SettingField::Gateway:
      return planned.gateway;
    default:
      return planned.ntp;
  }
}

// Ties each problem to the one field it may be reported for.
bool Rejects(SettingField field, SettingProblem problem) {
  switch (problem) {
    case SettingProblem::BadIp:
      return field == SettingField::Ip;
    case SettingProblem::BadMask:
      return field == SettingField::Mask;
    case SettingProblem::BadGateway:
      return field == SettingField::Gateway;
    case SettingProblem::BadNtp:
      return field == SettingField::Ntp;
    case SettingProblem::BadInterval:
      return field == SettingField::Interval;
    case SettingProblem::NameControl:
    case SettingProblem::NameNotGbk:
    case SettingProblem::NameTooLong:
      return field == SettingField::Name;
    // Blanks around a name are only ever warnings, so as a rejection they match no field and the
    // caller's Require fails.
    case SettingProblem::NameLeadingBlank:
    case SettingProblem::NameTrailingBlank:
      break;
  }
  return false;
}

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so a
    // name in Chinese would count as holding controls.
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
  });
}

// Why the text of `field` was rejected agrees with how it reads.
void CheckRejected(SettingField field, SettingProblem problem, const std::string& text) {
  switch (field) {
    case SettingField::Interval:
      Require(!ReadInterval(WithoutBlanksAround(text)), "a good interval rejected");
      return;
    case SettingField::Name: {
      // Trailing bytes up to 32 are cut before the name is converted and measured, so blanks at
      // the end do not count towards its length.
      std::string_view name = text;
      while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
      // Looks at the whole text, not the trimmed name: a tab at the very end is a control too.
      const bool control = HasControl(text);
      Require(control == (problem == SettingProblem::NameControl), "a control told otherwise");
      if (control) return;
      const std::vector<std::uint8_t> bytes = Utf8ToGbk(name);
      // A name counts as GBK when it survives the way there and back unchanged. With controls
      // dealt with, only NameNotGbk and NameTooLong remain, so a name that survives must have been
      // too long.
      const bool gbk = GbkToUtf8(bytes) == name;
      Require(gbk == (problem == SettingProblem::NameTooLong), "a GBK name told otherwise");
      Require(!gbk || bytes.size() > kNameLength, "a name that fits rejected as too long");
      return;
    }
    default:
      // A text with a zero byte may be rejected whatever ReadAddress makes of it; any other must
      // be one that ReadAddress refuses too.
      Require(text.find('\0') != std::string::npos || !ReadAddress(WithoutBlanksAround(text)),
              "a good address rejected");
      return;
  }
}

// A planned setting reads back as its text.
void CheckPlanned(SettingField field, const PlannedSettings& planned, const std::string& text) {
  // Call it only for a field that is planned, since the optionals are dereferenced unchecked.
  switch (field) {
    case SettingField::Interval: {
      const std::int32_t interval = *planned.interval;
      Require(interval >= 0 && interval <= kLargestInterval, "interval out of range");
      // An optional without a value equals no number, so a text that does not read fails here as
      // well.
      Require(ReadInterval(WithoutBlanksAround(text)) == interval, "interval not as typed");
      Require(ReadInterval(std::to_string(interval)) == interval, "interval does not read back");
      return;
    }
    case SettingField::Name: {
      const std::vector<std::uint8_t>& name = *planned.name;
      Require(name.size() <= kNameLength, "a planned name does not fit its field");
      Require(name.empty() || name.back() > 32, "a planned name keeps a trailing blank");
      const std::string shown = GbkToUtf8(name);
      // Only spaces may be lost from the end: "abc  " planned as "abc" leaves two spaces over,
      // which is fine. starts_with goes first so that the iterator begin() + shown.size() stays
      // within the text.
      Require(text.starts_with(shown) &&
                  std::all_of(text.begin() + static_cast<std::ptrdiff_t>(shown.size()), text.end(),
                              [](char c) { return c == ' '; }),
              "a planned name does not read back as typed");
      Require(Utf8ToGbk(shown) == name, "a planned name's bytes do not round-trip");
      return;
    }
    default: {
      const Ipv4Address address = *AddressOf(planned, field);
      Require(ReadAddress(WithoutBlanksAround(text)) == address, "an address not as typed");
      Require(ReadAddress(DottedAddressText(address)) == address, "an address does not read back");
      return;
    }
  }
}

}  // namespace
}  // namespace vorlanth

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  const auto texts_read = ReadTexts(std::string_view(reinterpret_cast<const char*>(data), size));
  // The texts go in by position, in the order of the input's lines.
  const SettingTexts texts{texts_read[0], texts_read[1], texts_read[2],
                           texts_read[3], texts_read[4], texts_read[5]};
  const SettingTextsVerdict result = CheckSettingTexts(texts, kCommandLineCheckRules);

  bool rejected_before = false;
  for (const SettingField field : kCheckOrder) {
    const auto& text = TextOf(texts, field);
    const bool rejected_here = result.rejection && result.rejection->field == field;
    if (rejected_here) {
      Require(text.has_value(), "a setting rejected that was not given");
      Require(Rejects(field, result.rejection->problem), "a rejection of another setting");
      CheckRejected(field, result.rejection->problem, *text);
    }
    // With a bad mask, say, the IP is planned, while gateway, NTP server, interval and name must
    // all stay unplanned, however good their texts are.
    if (rejected_before || rejected_here) {
      Require(!result.planned.Plans(field), "a setting planned at or after a rejection");
    } else {
      // Holds both ways: nothing given is dropped and nothing left out is made up.
      Require(result.planned.Plans(field) == text.has_value(), "planned other than given");
      if (text) CheckPlanned(field, result.planned, *text);
    }
    rejected_before = rejected_before || rejected_here;
  }
  // A rejection whose field matched none in kCheckOrder would leave rejected_before false and show
  // up here.
  Require(rejected_before == result.rejection.has_value(), "a rejection of no setting");

  if (result.rejection) {
    Require(result.warnings.empty(), "warnings beside a rejection");
    return 0;
  }
  // value_or returns a temporary, which the const reference keeps alive to the end of the
  // function. A name left out becomes empty, so no warnings are expected for it.
  const std::string& name = texts.name.value_or("");
  bool leading = false;
  bool trailing = false;
  for (const SettingWarning& warning : result.warnings) {
    Require(warning.field == SettingField::Name, "a warning of another setting than the name");
    leading = leading || warning.problem == SettingProblem::NameLeadingBlank;
    trailing = trailing || warning.problem == SettingProblem::NameTrailingBlank;
  }
  // A name of a single space both starts and ends with a blank, so it needs both warnings.
  Require(leading == name.starts_with(' ') && trailing == name.ends_with(' '),
          "blanks around a name warned of otherwise");
  // The two flags add up to 0, 1 or 2. A repeated warning, or one of another problem, makes the
  // list longer than that sum.
  Require(result.warnings.size() == static_cast<std::size_t>(leading) + trailing,
          "a warning given twice, or of something else");
  return 0;
}
