// What the window shows of one module record: its device-list cells, its
// hidden-log lines and its six settings-box texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/module_frame.h"
#include "ui/settings_box_check.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {

// The cells of one device-list row: name, IP and MAC text.
struct DeviceRowTexts {
  std::string name;
  std::string ip;
  std::string mac;

  const std::string& Cell(int column) const;
};

DeviceRowTexts DeviceRowTextsOf(const ModuleFrame& record);

// The three hidden-log lines a search writes for a record: its shown name
// bytes in hex, its name text, and "$" with the hex text's last pair.
// Shared and immutable, so that the log can hold them by reference.
struct DeviceRowLogLines {
  std::shared_ptr<const std::string> hex;
  std::shared_ptr<const std::string> name;
  std::shared_ptr<const std::string> last_pair;
};

DeviceRowLogLines DeviceRowLogLinesOf(const ModuleFrame& record);

// What the window makes of each list row's record, its cells and its log
// lines, kept with the record bytes they were made from. A search rewrites
// every row for every module that answers, nearly always from unchanged
// records; those rows then cost a comparison of 65 bytes (or, given the
// record's version in the device table, of that version) instead of a GBK
// decoding and four formattings.
class DeviceRowTextCache {
 public:
  struct Row {
    DeviceRowTexts cells;
    // Tells apart each making of the cells: it changes exactly when they
    // were made afresh; 0 for a row never asked for.
    std::uint64_t made_stamp = 0;
    DeviceRowLogLines log_lines;
  };

  // What `row` shows of `record`. The cells, DeviceRowTextsOf(record), are
  // made afresh only when the name, IP or MAC bytes of `record` differ from
  // those `row` last had; the log lines, DeviceRowLogLinesOf(record), only
  // when the shown name bytes do, and then as new strings: the log may still
  // hold the old ones. `version` is the device table's RowVersion of
  // `record`: while it is the one the row was last asked with, the bytes are
  // not read again; 0 means unknown, and the bytes are compared. The
  // reference stays valid until the next call. Rows below 0 throw
  // std::out_of_range.
  const Row& Of(int row, const ModuleFrame& record, std::uint64_t version = 0);
  const DeviceRowTexts& TextsOf(int row, const ModuleFrame& record) {
    return Of(row, record).cells;
  }
  const DeviceRowLogLines& LogLinesOf(int row, const ModuleFrame& record) {
    return Of(row, record).log_lines;
  }
  std::uint64_t MadeStamp(int row) const;
  // The row as Of(row, record, version) gives it, when `version` (not 0) is
  // the one the row was last asked with; nullptr otherwise. Of's first
  // check, for a caller that has the version at hand before the record.
  const Row* KeptFor(int row, std::uint64_t version) const {
    const auto index = static_cast<std::size_t>(row);
    if (version == 0 || row < 0 || index >= entries_.size()) return nullptr;
    const Entry& entry = entries_[index];
    return entry.version == version ? &entry.row : nullptr;
  }

 private:
  struct SourceBytes {
    std::array<std::uint8_t, kNameShownLength> name{};
    Ipv4Address ip{};
    MacAddress mac{};
    friend bool operator==(const SourceBytes&, const SourceBytes&) = default;
  };
  struct Entry {
    Row row;
    SourceBytes source;
    std::uint64_t version = 0;  // 0: the bytes are to be compared
  };
  static SourceBytes SourceOf(const ModuleFrame& record);
  void Update(Entry& entry, const ModuleFrame& record);

  std::vector<Entry> entries_;
  std::uint64_t makings_ = 0;
};

// Edit1..Edit6 as filled from a record: name, IP, mask, gateway, NTP
// server and interval texts.
BoxTexts BoxTextsOf(const ModuleFrame& record);

}  // namespace vorlanth::ui
