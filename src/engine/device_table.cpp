/*
 * Keeps module records in a fixed array of rows, with the outgoing request in row 0. Records fill
 * the rows from 1 up to the device count without gaps, and lookups stop at that count. Row numbers
 * passed in by callers go through one range check, which throws.
 */
#include "engine/device_table.h"

#include <stdexcept>
#include <string>

namespace vorlanth {

std::size_t DeviceTable::CheckedRow(int row) {
  if (row < 0 || row >= kRowCount) {
    throw std::out_of_range("device table row " + std::to_string(row) + " does not exist");
  }
  return static_cast<std::size_t>(row);
}

void DeviceTable::ResetAll() {
  for (auto& row : rows_) row.Clear();
  device_count_ = 0;
  selected_row_ = 0;
}

void DeviceTable::ClearForSearch() {
  device_count_ = 0;
  for (int row = 1; row < kRowCount; ++row) rows_[static_cast<std::size_t>(row)].Clear();
}

int DeviceTable::FindByTargetMac(const ModuleFrame& received) const {
  const MacAddress wanted = TargetMac(received);
  for (int row = 1; row <= device_count_; ++row) {
    if (TargetMac(rows_[static_cast<std::size_t>(row)]) == wanted) return row;
  }
  return 0;
}

bool DeviceTable::Append(std::span<const std::uint8_t> datagram) {
  // At 255 records the last row, index 255, is taken; one more would write past the array.
  if (device_count_ >= kMaxRecords) return false;
  ++device_count_;
  rows_[static_cast<std::size_t>(device_count_)].OverwritePrefix(datagram);
  return true;
}

// Bytes past the end of a short datagram stay as the earlier record left them.
void DeviceTable::Replace(int row, std::span<const std::uint8_t> datagram) {
  rows_[CheckedRow(row)].OverwritePrefix(datagram);
}

void DeviceTable::CopyToOutgoing(int row) { rows_[kOutgoingRow] = rows_[CheckedRow(row)]; }

void DeviceTable::SetOutgoing(const ModuleFrame& frame) { rows_[kOutgoingRow] = frame; }

void DeviceTable::Select(int row) { selected_row_ = static_cast<std::int32_t>(CheckedRow(row)); }

const ModuleFrame& DeviceTable::Row(int row) const { return rows_[CheckedRow(row)]; }

}  // namespace vorlanth
