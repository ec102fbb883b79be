/*
 * Reads the six settings out of a module's frame, turns them into texts, and sets them against
 * planned ones. SettingsShown fills typed optionals from the fields an answer's length covers, and
 * ValuesOf passes these through TextsOf before adding the ID and MAC. SettingsFor lays a plan over
 * a record's own values; Mismatches takes that result as what a later answer should show, while
 * Differences compares the plan with the record directly. The functions share no state beyond
 * constant tables indexed by SettingField.
 */
#include "engine/settings.h"

#include <algorithm>

#include "engine/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"

namespace vorlanth {
// The members of ModuleValueTexts in SettingField order.
constexpr std::array<std::string ModuleValueTexts::*, 6> kValueMembers = {
    &ModuleValueTexts::name,    &ModuleValueTexts::ip,  &ModuleValueTexts::mask,
    &ModuleValueTexts::gateway, &ModuleValueTexts::ntp, &ModuleValueTexts::interval};

// The field's number is the index into kValueMembers, so that table must change together with
// SettingField. The id and mac texts have no SettingField and can't be reached this way.
const std::string& ModuleValueTexts::Of(SettingField field) const {
  return this->*kValueMembers[static_cast<std::size_t>(field)];
}

std::string& ModuleValueTexts::Of(SettingField field) {
  return this->*kValueMembers[static_cast<std::size_t>(field)];
}

std::vector<std::uint8_t> NameFieldBytes(const ModuleFrame& record) {
  const auto field = record.ReadBytes(kNameOffset, kNameLength);
  // With no zero byte, `end` is the field's end and all 64 bytes are the name. A field that starts
  // with zero gives an empty vector, which is still a name and not a missing one.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {field.begin(), end};
}

namespace {

// A setting as the files and the terminal show it; empty for none.
std::string SettingText(const std::optional<std::vector<std::uint8_t>>& name) {
  return name ? GbkToUtf8(*name) : std::string();
}
std::string SettingText(const std::optional<Ipv4Address>& address) {
  return address ? DottedAddressText(*address) : std::string();
}
std::string SettingText(const std::optional<std::int32_t>& interval) {
  return interval ? std::to_string(*interval) : std::string();
}

// Reads one setting from where `layout` places it.
void ReadSetting(const ModuleFrame& record, const SettingFieldLayout&,
                 std::optional<std::vector<std::uint8_t>>& name) {
  name = NameFieldBytes(record);
}
// The type of the member picks the overload. Four settings share the address type, so this one
// needs `layout` to tell them apart; the others take it just to be callable in the same way.
void ReadSetting(const ModuleFrame& record, const SettingFieldLayout& layout,
                 std::optional<Ipv4Address>& address) {
  address = AddressAt(record, layout.offset);
}
void ReadSetting(const ModuleFrame& record, const SettingFieldLayout&,
                 std::optional<std::int32_t>& interval) {
  interval = Interval(record);
}

}  // namespace

std::vector<std::string> ListedCells(const ModuleValueTexts& values) {
  return {values.id,   values.mac,     values.name, values.ip,
          values.mask, values.gateway, values.ntp,  values.interval};
}

ListingKey ListingKeyOf(const ModuleFrame& answer, std::size_t length) {
  const bool has_ip = DatagramHolds(length, kIpOffset, kAddressLength);
  // False sorts before true, so `no_ip` comes first in the key and puts answers without an address
  // last; their 0 is a mere filler.
  return {!has_ip, has_ip ? AddressNumber(AddressAt(answer, kIpOffset)) : 0, ModuleId(answer)};
}

ModuleValueTexts ValuesOf(const ModuleFrame& record, std::size_t length) {
  // TextsOf leaves id and mac empty, so they are filled in afterwards, each if the answer reaches
  // its end.
  ModuleValueTexts values = TextsOf(SettingsShown(record, length));
  if (DatagramHolds(length, kTargetMacOffset, kMacLength))
    values.id = ModuleIdText(ModuleId(record));
  if (DatagramHolds(length, kModuleMacOffset, kMacLength)) values.mac = ModuleMacText(record);
  return values;
}

ModuleValueTexts TextsOf(const SettingValues& settings) {
  ModuleValueTexts values;
  ForEachSetting(settings, [&values](SettingField field, const auto& setting) {
    values.Of(field) = SettingText(setting);
  });
  return values;
}

ShownSettings SettingsShown(const ModuleFrame& record, std::size_t length) {
  ShownSettings shown;
  ForEachSetting(shown, [&](SettingField field, auto& setting) {
    const SettingFieldLayout& layout = LayoutOf(field);
    // A field counts as shown when the answer holds all of it; one cut in the middle stays empty
    // instead of being read with zeros for its missing bytes.
    if (DatagramHolds(length, layout.offset, layout.length)) ReadSetting(record, layout, setting);
  });
  return shown;
}

bool PlannedSettings::Plans(SettingField field) const {
  bool plans = false;
  // The members differ in type and can't be indexed, so all six are visited and the matching one
  // sets the result.
  ForEachSetting(*this, [&](SettingField each, const auto& setting) {
    if (each == field) plans = setting.has_value();
  });
  return plans;
}

std::vector<SettingField> Differences(const ModuleFrame& record, const PlannedSettings& planned) {
  const ShownSettings shown = SettingsShown(record);
  std::vector<SettingField> differences;
  ForEachSettingPair(planned, shown,
                     [&](SettingField field, const auto& wanted, const auto& current) {
                       // An empty planned member asks for nothing and is passed over. A planned
                       // empty name has a value and does count when the record shows another.
                       if (wanted && wanted != current) differences.push_back(field);
                     });
  return differences;
}

std::vector<Mismatch> Mismatches(const ModuleFrame& before, const PlannedSettings& planned,
                                 const ModuleFrame& after, std::size_t length) {
  const ModuleSettings wanted_settings = SettingsFor(before, planned);
  // The inner braces fill the SettingValues base in its member order. The four addresses have one
  // type, so swapping two would still compile. The interval field is two bytes wide, so the low 16
  // bits are what can come back: 70000 would be expected as 4464.
  const ShownSettings wanted{{wanted_settings.name, wanted_settings.ip, wanted_settings.mask,
                              wanted_settings.gateway, wanted_settings.ntp,
                              wanted_settings.interval & 0xFFFF}};
  const ShownSettings shown = SettingsShown(after, length);
  std::vector<Mismatch> mismatches;
  ForEachSettingPair(wanted, shown, [&](SettingField field, const auto& want, const auto& have) {
    // `want` always has a value here, so a field the answer stopped short of is unequal and is
    // listed, with an empty reported text.
    if (want == have) return;
    mismatches.push_back({field, planned.Plans(field), SettingText(want), SettingText(have)});
  });
  return mismatches;
}

ModuleSettings SettingsFor(const ModuleFrame& record, const PlannedSettings& planned) {
  ModuleSettings settings;
  // A planned value wins even when it is an empty name. The fallbacks are read without a length
  // check, so `record` should come from an answer that carried these fields.
  settings.name = planned.name.value_or(NameFieldBytes(record));
  settings.ip = planned.ip.value_or(AddressAt(record, kIpOffset));
  settings.mask = planned.mask.value_or(AddressAt(record, kMaskOffset));
  settings.gateway = planned.gateway.value_or(AddressAt(record, kGatewayOffset));
  settings.ntp = planned.ntp.value_or(AddressAt(record, kNtpServerOffset));
  settings.interval = planned.interval.value_or(Interval(record));
  return settings;
}

}  // namespace vorlanth
