#include "engine/settings.h"

#include <algorithm>

#include "engine/module_id.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"

namespace vorlanth {
namespace {

Ipv4Address AddressAt(const ModuleFrame& record, std::size_t offset) {
  Ipv4Address address{};
  const auto bytes = record.ReadBytes(offset, kAddressLength);
  std::copy(bytes.begin(), bytes.end(), address.begin());
  return address;
}

std::int32_t IntervalOf(const ModuleFrame& record) {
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
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {field.begin(), end};
}

namespace {

std::string AddressValue(const std::optional<Ipv4Address>& address) {
  return address ? DottedAddressText(*address) : std::string();
}

std::string FieldText(const ShownSettings& shown, SettingField field) {
  switch (field) {
    case SettingField::Name:
      return shown.name ? GbkToUtf8(*shown.name) : std::string();
    case SettingField::Ip:
      return AddressValue(shown.ip);
    case SettingField::Mask:
      return AddressValue(shown.mask);
    case SettingField::Gateway:
      return AddressValue(shown.gateway);
    case SettingField::Ntp:
      return AddressValue(shown.ntp);
    case SettingField::Interval:
      break;
  }
  return shown.interval ? std::to_string(*shown.interval) : std::string();
}

}  // namespace

ModuleValues ValuesOf(const ModuleFrame& record, std::size_t length) {
  const ShownSettings shown = SettingsShown(record, length);
  ModuleValues values;
  if (DatagramHolds(length, kTargetMacOffset, kMacLength))
    values.id = ModuleIdText(TargetMac(record));
  if (DatagramHolds(length, kModuleMacOffset, kMacLength)) values.mac = ModuleMacText(record);
  values.name = FieldText(shown, SettingField::Name);
  values.ip = FieldText(shown, SettingField::Ip);
  values.mask = FieldText(shown, SettingField::Mask);
  values.gateway = FieldText(shown, SettingField::Gateway);
  values.ntp = FieldText(shown, SettingField::Ntp);
  values.interval = FieldText(shown, SettingField::Interval);
  return values;
}

ShownSettings SettingsShown(const ModuleFrame& record, std::size_t length) {
  ShownSettings shown;
  if (DatagramHolds(length, kNameOffset, kNameLength)) shown.name = NameFieldBytes(record);
  const struct {
    std::optional<Ipv4Address>& field;
    std::size_t offset;
  } addresses[] = {{shown.ip, kIpOffset},
                   {shown.mask, kMaskOffset},
                   {shown.gateway, kGatewayOffset},
                   {shown.ntp, kNtpServerOffset}};
  for (const auto& address : addresses) {
    if (DatagramHolds(length, address.offset, kAddressLength)) {
      address.field = AddressAt(record, address.offset);
    }
  }
  if (DatagramHolds(length, kIntervalOffset, 2)) shown.interval = IntervalOf(record);
  return shown;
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

std::vector<Mismatch> Mismatches(const ModuleFrame& before, const PlannedSettings& planned,
                                 const ModuleFrame& after, std::size_t length) {
  const ModuleSettings wanted_settings = SettingsFor(before, planned);
  const ShownSettings wanted{wanted_settings.name,      wanted_settings.ip,
                             wanted_settings.mask,      wanted_settings.gateway,
                             wanted_settings.ntpServer, wanted_settings.interval & 0xFFFF};
  const ShownSettings shown = SettingsShown(after, length);
  std::vector<Mismatch> mismatches;
  const auto compare = [&](const auto& want, const auto& have, SettingField field) {
    if (want == have) return;
    mismatches.push_back(
        {field, planned.Plans(field), FieldText(wanted, field), FieldText(shown, field)});
  };
  compare(wanted.name, shown.name, SettingField::Name);
  compare(wanted.ip, shown.ip, SettingField::Ip);
  compare(wanted.mask, shown.mask, SettingField::Mask);
  compare(wanted.gateway, shown.gateway, SettingField::Gateway);
  compare(wanted.ntp, shown.ntp, SettingField::Ntp);
  compare(wanted.interval, shown.interval, SettingField::Interval);
  return mismatches;
}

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

}  // namespace vorlanth
