#include "ui/device_table.h"

#include <stdexcept>
#include <string>

namespace vorlanth::ui {

std::size_t DeviceTable::CheckedRow(int row) {
  if (row < 0 || row >= kRowCount) {
    throw std::out_of_range("device table row " + std::to_string(row) + " does not exist");
  }
  return static_cast<std::size_t>(row);
}

void DeviceTable::IdIndex::Clear() { slots_.fill(Slot{}); }

std::uint64_t DeviceTable::IdIndex::KeyOf(const MacAddress& id) {
  std::uint64_t key = 0;
  for (const std::uint8_t byte : id) key = (key << 8) | byte;
  return key;
}

std::size_t DeviceTable::IdIndex::HomeSlot(std::uint64_t key) {
  // Fibonacci hashing: the IDs of one site often differ only in their
  // last bytes.
  constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>((key * kGolden) >> 55) % kSlots;
}

void DeviceTable::IdIndex::Add(const MacAddress& id, int row) {
  const std::uint64_t key = KeyOf(id);
  for (std::size_t slot = HomeSlot(key);; slot = (slot + 1) % kSlots) {
    Slot& entry = slots_[slot];
    if (entry.row != 0 && entry.key == key) return;
    if (entry.row == 0) {
      entry = {key, static_cast<std::int16_t>(row)};
      return;
    }
  }
}

int DeviceTable::IdIndex::Find(const MacAddress& id) const {
  const std::uint64_t key = KeyOf(id);
  for (std::size_t slot = HomeSlot(key);; slot = (slot + 1) % kSlots) {
    const Slot& entry = slots_[slot];
    if (entry.row == 0) return 0;
    if (entry.key == key) return entry.row;
  }
}

DeviceTable::DeviceTable() {
  for (std::size_t row = 0; row < versions_.size(); ++row) Written(row);
}

void DeviceTable::RebuildIndex() {
  index_.Clear();
  for (int row = 1; row <= device_count_; ++row) {
    index_.Add(ModuleId(rows_[static_cast<std::size_t>(row)]), row);
  }
}

void DeviceTable::ResetAll() {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    rows_[row].Clear();
    Written(row);
  }
  index_.Clear();
  device_count_ = 0;
  selected_row_ = 0;
}

void DeviceTable::ClearForSearch() {
  device_count_ = 0;
  for (std::size_t row = 1; row < rows_.size(); ++row) {
    rows_[row].Clear();
    Written(row);
  }
  index_.Clear();
}

int DeviceTable::FindByTargetMac(const ModuleFrame& received) const {
  return index_.Find(ModuleId(received));
}

bool DeviceTable::Append(std::span<const std::uint8_t> datagram) {
  if (device_count_ >= kMaxRecords) return false;
  ++device_count_;
  ModuleFrame& record = rows_[static_cast<std::size_t>(device_count_)];
  record.OverwritePrefix(datagram);
  Written(static_cast<std::size_t>(device_count_));
  // The record's own bytes: a short datagram leaves the row's tail.
  index_.Add(ModuleId(record), device_count_);
  return true;
}

void DeviceTable::Replace(int row, std::span<const std::uint8_t> datagram) {
  ModuleFrame& record = rows_[CheckedRow(row)];
  const MacAddress before = ModuleId(record);
  record.OverwritePrefix(datagram);
  Written(CheckedRow(row));
  if (row >= 1 && row <= device_count_ && ModuleId(record) != before) RebuildIndex();
}

void DeviceTable::CopyToOutgoing(int row) {
  rows_[kOutgoingRow] = rows_[CheckedRow(row)];
  Written(kOutgoingRow);
}

void DeviceTable::SetOutgoing(const ModuleFrame& frame) {
  rows_[kOutgoingRow] = frame;
  Written(kOutgoingRow);
}

void DeviceTable::Select(int row) { selected_row_ = static_cast<std::int32_t>(CheckedRow(row)); }

const ModuleFrame& DeviceTable::Row(int row) const { return rows_[CheckedRow(row)]; }

}  // namespace vorlanth::ui
