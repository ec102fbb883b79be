/*
 * Turns a module's reply frame into texts to show, and sets planned settings against what the
 * frame holds. Differences and SettingsFor read the current values through the same helpers, so
 * what counts as unchanged in one is what the other sends again. A planned setting without a value
 * means that the module keeps its own.
 */
#include "cli/module_values.h"

#include <algorithm>

#include "cli/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

Ipv4Address AddressAt(const ModuleFrame& record, std::size_t offset) {
  Ipv4Address address{};
  const auto bytes = record.ReadBytes(offset, kAddressLength);
  std::copy(bytes.begin(), bytes.end(), address.begin());
  return address;
}

std::int32_t IntervalOf(const ModuleFrame& record) {
  // The low byte comes first: 0x58 then 0x02 gives 0x58 | 0x200, which is 600. The shift binds
  // tighter than the OR.
  return record.At(kIntervalOffset) | record.At(kIntervalOffset + 1) << 8;
}

}  // namespace

const char* FieldName(SettingField field) {
  switch (field) {
    case SettingField::Name:
      return "name";
    case SettingField::Ip:
      return "ip";
    case SettingField::Mask:
      return "mask";
    case SettingField::Gateway:
      return "gateway";
    case SettingField::Ntp:
      return "ntp";
    case SettingField::Interval:
      return "interval";
  }
  return "";
}

// The reference points into this object, so it must not outlive it. Interval leaves the switch for
// the last return, which gives every path a member to refer to.
const std::string& ModuleValues::Of(SettingField field) const {
  switch (field) {
    case SettingField::Name:
      return name;
    case SettingField::Ip:
      return ip;
    case SettingField::Mask:
      return mask;
    case SettingField::Gateway:
      return gateway;
    case SettingField::Ntp:
      return ntp;
    case SettingField::Interval:
      break;
  }
  return interval;
}

std::vector<std::uint8_t> NameFieldBytes(const ModuleFrame& record) {
  const auto field = record.ReadBytes(kNameOffset, kNameLength);
  // The name ends at the first zero byte, or fills the whole field when there is none. Without the
  // padding it can be compared directly with a planned name.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {field.begin(), end};
}

ModuleValues ValuesOf(const ModuleFrame& record) {
  // The values are given by position, so their order has to follow that of the members.
  return {
      ModuleIdText(TargetMac(record)),
      ModuleMacText(record),
      GbkToUtf8(NameFieldBytes(record)),
      IpText(record),
      MaskText(record),
      GatewayText(record),
      NtpServerText(record),
      IntervalText(record),
  };
}

bool PlannedSettings::Plans(SettingField field) const {
  switch (field) {
    case SettingField::Name:
      return name.has_value();
    case SettingField::Ip:
      return ip.has_value();
    case SettingField::Mask:
      return mask.has_value();
    case SettingField::Gateway:
      return gateway.has_value();
    case SettingField::Ntp:
      return ntp.has_value();
    case SettingField::Interval:
      return interval.has_value();
  }
  return false;
}

std::vector<SettingField> Differences(const ModuleFrame& record, const PlannedSettings& planned) {
  std::vector<SettingField> differences;
  const auto differs = [&](const auto& wanted, const auto& shown, SettingField field) {
    // An unplanned setting is skipped before its value is touched, and one planned with the value
    // the module already shows adds nothing.
    if (wanted && *wanted != shown) differences.push_back(field);
  };
  differs(planned.name, NameFieldBytes(record), SettingField::Name);
  differs(planned.ip, AddressAt(record, kIpOffset), SettingField::Ip);
  differs(planned.mask, AddressAt(record, kMaskOffset), SettingField::Mask);
  differs(planned.gateway, AddressAt(record, kGatewayOffset), SettingField::Gateway);
  differs(planned.ntp, AddressAt(record, kNtpServerOffset), SettingField::Ntp);
  differs(planned.interval, IntervalOf(record), SettingField::Interval);
  return differences;
}

// Fills in all six settings even when one is planned: a plan for the interval alone repeats the
// name and addresses from the record, so they are not lost.
ModuleSettings SettingsFor(const ModuleFrame& record, const PlannedSettings& planned) {
  ModuleSettings settings;
  settings.name = planned.name.value_or(NameFieldBytes(record));
  settings.ip = planned.ip.value_or(AddressAt(record, kIpOffset));
  settings.mask = planned.mask.value_or(AddressAt(record, kMaskOffset));
  settings.gateway = planned.gateway.value_or(AddressAt(record, kGatewayOffset));
  settings.ntpServer = planned.ntp.value_or(AddressAt(record, kNtpServerOffset));
  settings.interval = planned.interval.value_or(IntervalOf(record));
  return settings;
}

}  // namespace vorlanth::cli
