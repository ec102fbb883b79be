#include "ui/record_texts.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/text_forms.h"

namespace vorlanth::ui {

const std::string& DeviceRowTexts::Cell(int column) const {
  switch (column) {
    case 0:
      return name;
    case 1:
      return ip;
    case 2:
      return mac;
    default:
      throw std::out_of_range("device list column " + std::to_string(column) + " does not exist");
  }
}

DeviceRowTexts DeviceRowTextsOf(const ModuleFrame& record) {
  return {NameText(record), IpText(record), ModuleMacText(record)};
}

DeviceRowTextCache::SourceBytes DeviceRowTextCache::SourceOf(const ModuleFrame& record) {
  SourceBytes source;
  const auto name = record.ReadBytes(kNameOffset, kNameShownLength);
  const auto ip = record.ReadBytes(kIpOffset, kAddressLength);
  const auto mac = record.ReadBytes(kModuleMacOffset, kMacLength);
  std::copy(name.begin(), name.end(), source.name.begin());
  std::copy(ip.begin(), ip.end(), source.ip.begin());
  std::copy(mac.begin(), mac.end(), source.mac.begin());
  return source;
}

const DeviceRowTexts& DeviceRowTextCache::TextsOf(int row, const ModuleFrame& record) {
  if (row < 0)
    throw std::out_of_range("device list row " + std::to_string(row) + " does not exist");
  const auto index = static_cast<std::size_t>(row);
  if (index >= entries_.size()) entries_.resize(index + 1);
  Entry& entry = entries_[index];
  const SourceBytes source = SourceOf(record);
  if (entry.made_stamp == 0 || entry.source != source) {
    entry.texts = DeviceRowTextsOf(record);
    entry.source = source;
    entry.made_stamp = ++makings_;
  }
  return entry.texts;
}

std::uint64_t DeviceRowTextCache::MadeStamp(int row) const {
  const auto index = static_cast<std::size_t>(row);
  return row < 0 || index >= entries_.size() ? 0 : entries_[index].made_stamp;
}

SettingsTexts SettingsTextsOf(const ModuleFrame& record) {
  return {NameText(record),    IpText(record),        MaskText(record),
          GatewayText(record), NtpServerText(record), IntervalText(record)};
}

}  // namespace vorlanth::ui
