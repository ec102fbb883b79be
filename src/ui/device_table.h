// The tool's only store of module data: 256 frame-sized rows. Row 0 is where
// the outgoing request is assembled; rows 1..DeviceCount hold the last reply
// of each discovered module, in order of discovery.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/module_frame.h"

namespace vorlanth::ui {

class DeviceTable {
 public:
  static constexpr int kRowCount = 256;
  static constexpr int kOutgoingRow = 0;
  static constexpr int kMaxRecords = kRowCount - 1;

  DeviceTable();

  // Every row zero, no records, nothing selected.
  void ResetAll();
  // Records dropped and zeroed; row 0 and the selection are kept.
  void ClearForSearch();

  // First record whose ID (141..146) equals the datagram's, read as a
  // zero-padded frame; 0 when none does. Looked up through an index kept
  // beside the rows, as every answer of a search asks this.
  int FindByTargetMac(const ModuleFrame& received) const;

  // Stores a new record: copies the datagram's bytes (at most 368) over the
  // next free row, which keeps whatever it held past the datagram's end.
  // Returns false, storing nothing, when all 255 record rows are in use.
  bool Append(std::span<const std::uint8_t> datagram);
  // Copies the datagram's bytes (at most 368) over the start of `row`.
  void Replace(int row, std::span<const std::uint8_t> datagram);
  void CopyToOutgoing(int row);
  void SetOutgoing(const ModuleFrame& frame);
  void Select(int row);

  const ModuleFrame& Row(int row) const;
  const ModuleFrame& Outgoing() const { return rows_[kOutgoingRow]; }
  std::int32_t DeviceCount() const { return device_count_; }
  std::int32_t SelectedRow() const { return selected_row_; }
  // Tells apart the states of a row: it changes with every write to the
  // row and is never 0, so what is made from a row's bytes can be kept
  // without reading them again while it stays the same.
  std::uint64_t RowVersion(int row) const { return versions_[CheckedRow(row)]; }

 private:
  static std::size_t CheckedRow(int row);

  // The records' IDs, each to the first record that has it. Entries are
  // only added; a change of a record's ID rebuilds the index.
  class IdIndex {
   public:
    void Clear();
    // Keeps an existing entry for the same ID.
    void Add(const MacAddress& id, int row);
    int Find(const MacAddress& id) const;

   private:
    // Twice the records, so that probe runs stay short.
    static constexpr std::size_t kSlots = std::size_t{2} * kRowCount;
    struct Slot {
      std::uint64_t key = 0;
      std::int16_t row = 0;  // 0: free
    };
    static std::uint64_t KeyOf(const MacAddress& id);
    static std::size_t HomeSlot(std::uint64_t key);
    std::array<Slot, kSlots> slots_{};
  };
  void RebuildIndex();
  void Written(std::size_t row) { versions_[row] = ++writes_; }

  std::array<ModuleFrame, kRowCount> rows_{};
  std::array<std::uint64_t, kRowCount> versions_{};
  std::uint64_t writes_ = 0;
  IdIndex index_;
  std::int32_t device_count_ = 0;
  std::int32_t selected_row_ = 0;
};

}  // namespace vorlanth::ui
