// What the window shows of one module record: its device-list cells and
// its six settings-box texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/module_frame.h"
#include "ui/settings_checks.h"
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

// The row texts of each list row, kept with the record bytes they were made
// from. A search rewrites every row for every module that answers, nearly
// always from unchanged records; those rows then cost a comparison of 65
// bytes instead of a GBK decoding and two formattings.
class DeviceRowTextCache {
 public:
  // DeviceRowTextsOf(record), made afresh only when the name, IP or MAC
  // bytes of `record` differ from those `row` last had. The reference stays
  // valid until the next call for the same row. Rows below 0 throw
  // std::out_of_range.
  const DeviceRowTexts& TextsOf(int row, const ModuleFrame& record);
  // Tells apart each making of a row's texts: it changes exactly when
  // TextsOf made them afresh; 0 for a row never asked for.
  std::uint64_t MadeStamp(int row) const;

 private:
  struct SourceBytes {
    std::array<std::uint8_t, kNameShownLength> name{};
    Ipv4Address ip{};
    MacAddress mac{};
    friend bool operator==(const SourceBytes&, const SourceBytes&) = default;
  };
  struct Entry {
    std::uint64_t made_stamp = 0;  // 0: not made yet
    SourceBytes source;
    DeviceRowTexts texts;
  };
  static SourceBytes SourceOf(const ModuleFrame& record);

  std::vector<Entry> entries_;
  std::uint64_t makings_ = 0;
};

// Edit1..Edit6 as filled from a record: name, IP, mask, gateway, NTP
// server and interval texts.
SettingsTexts SettingsTextsOf(const ModuleFrame& record);

}  // namespace vorlanth::ui
