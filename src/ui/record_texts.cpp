/*
 * Turns the bytes of a module record into the strings shown in the list, the log and the settings
 * boxes. The cache keeps them per row behind two checks: Of compares the version, then Update
 * compares the bytes, and texts are made again only when both fail to match.
 */
#include "ui/record_texts.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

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

DeviceRowLogLines DeviceRowLogLinesOf(const ModuleFrame& record) {
  auto hex =
      std::make_shared<const std::string>(HexText(record.ReadBytes(kNameOffset, kNameShownLength)));
  // Made while hex still owns its string, before the return moves it away. The hex text needs at
  // least two characters, or substr throws; one ending in "4F" gives "$4F".
  auto last_pair = std::make_shared<const std::string>(
      Concatenated({"$", std::string_view(*hex).substr(hex->size() - 2)}));
  return {std::move(hex), std::make_shared<const std::string>(NameText(record)),
          std::move(last_pair)};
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

void DeviceRowTextCache::Update(Entry& entry, const ModuleFrame& record) {
  const SourceBytes source = SourceOf(record);
  // A fresh entry's source is all zeros and would equal a record whose compared bytes are all
  // zero, leaving its cells empty; the stamp tells the two apart.
  const bool made = entry.row.made_stamp != 0;
  if (made && entry.source == source) return;
  DeviceRowTexts& cells = entry.row.cells;
  if (!made || entry.source.name != source.name) {
    entry.row.log_lines = DeviceRowLogLinesOf(record);
    // The name decoded once for the log line and the cell.
    cells.name = *entry.row.log_lines.name;
  }
  cells.ip = IpText(record);
  cells.mac = ModuleMacText(record);
  // One counter serves all rows and is raised before use, so 0 stays free for "not made". Row 0
  // made first gets 1, row 1 gets 2, and row 0 made again gets 3.
  entry.row.made_stamp = ++makings_;
  entry.source = source;
}

const DeviceRowTextCache::Row& DeviceRowTextCache::Of(int row, const ModuleFrame& record,
                                                      std::uint64_t version) {
  if (row < 0)
    throw std::out_of_range("device list row " + std::to_string(row) + " does not exist");
  const auto index = static_cast<std::size_t>(row);
  // Growing can move every entry, which is why a reference returned earlier may not be kept across
  // calls.
  if (index >= entries_.size()) entries_.resize(index + 1);
  Entry& entry = entries_[index];
  // With 7 stored, asking with 7 skips the record; asking with 8 compares the bytes and stores 8,
  // and if they are equal the stamp stays as it was.
  if (version == 0 || entry.version != version) {
    Update(entry, record);
    entry.version = version;
  }
  return entry.row;
}

std::uint64_t DeviceRowTextCache::MadeStamp(int row) const {
  const auto index = static_cast<std::size_t>(row);
  return row < 0 || index >= entries_.size() ? 0 : entries_[index].row.made_stamp;
}

BoxTexts BoxTextsOf(const ModuleFrame& record) {
  return {NameText(record),    IpText(record),        MaskText(record),
          GatewayText(record), NtpServerText(record), IntervalText(record)};
}

}  // namespace vorlanth::ui
