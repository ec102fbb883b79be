// A module's settings as texts, and the settings a plan or the configure
// command asks for, compared with what a module reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "protocol/module_frame.h"
#include "texts/enum_indexed_table.h"

namespace vorlanth {

// The six settings a configure request writes, in the order of the files'
// columns.
enum class SettingField { Name, Ip, Mask, Gateway, Ntp, Interval };

// Where each setting sits in the frame and how the files' column is named:
// one row per SettingField, in its order.
struct SettingFieldLayout {
  SettingField field;
  const char* column;
  std::size_t offset;
  std::size_t length;
};
inline constexpr std::size_t kIntervalLength = 2;
inline constexpr std::array<SettingFieldLayout, 6> kSettingFieldLayouts = {{
    {SettingField::Name, "name", kNameOffset, kNameLength},
    {SettingField::Ip, "ip", kIpOffset, kAddressLength},
    {SettingField::Mask, "mask", kMaskOffset, kAddressLength},
    {SettingField::Gateway, "gateway", kGatewayOffset, kAddressLength},
    {SettingField::Ntp, "ntp", kNtpServerOffset, kAddressLength},
    {SettingField::Interval, "interval", kIntervalOffset, kIntervalLength},
}};
inline constexpr std::array<SettingField, 6> kSettingFields = {
    SettingField::Name,    SettingField::Ip,  SettingField::Mask,
    SettingField::Gateway, SettingField::Ntp, SettingField::Interval};

static_assert(RowsInEnumOrder(kSettingFieldLayouts, &SettingFieldLayout::field),
              "kSettingFieldLayouts is indexed by SettingField");

constexpr const SettingFieldLayout& LayoutOf(SettingField field) {
  return kSettingFieldLayouts[static_cast<std::size_t>(field)];
}

// The column name of a setting ("name", "ip", "mask", "gateway", "ntp",
// "interval").
constexpr const char* FieldName(SettingField field) { return LayoutOf(field).column; }

// What a module reports, as the texts the files and the terminal show; a
// field its answer stopped short of is empty.
struct ModuleValueTexts {
  std::string id;  // bytes 141..146
  std::string mac;
  std::string name;  // the whole 64-byte name field up to its first zero byte
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string ntp;
  std::string interval;

  const std::string& Of(SettingField field) const;
  std::string& Of(SettingField field);
  friend bool operator==(const ModuleValueTexts&, const ModuleValueTexts&) = default;
};

// The values of an answer that had `length` bytes (the rest of `record`
// zero).
ModuleValueTexts ValuesOf(const ModuleFrame& record, std::size_t length = kFrameLength);

// A module's cells as a search's modules are listed: ID, module MAC, name,
// IP, mask, gateway, NTP server, interval.
std::vector<std::string> ListedCells(const ModuleValueTexts& values);

// Where an answer of `length` bytes goes when a search's modules are
// listed: by IP address, then ID, so that two lists of one site compare
// line by line; an answer that stopped short of its address last.
struct ListingKey {
  bool no_ip = false;
  std::uint32_t ip = 0;
  MacAddress id{};
  friend bool operator<(const ListingKey& a, const ListingKey& b) {
    return std::tie(a.no_ip, a.ip, a.id) < std::tie(b.no_ip, b.ip, b.id);
  }
};
ListingKey ListingKeyOf(const ModuleFrame& answer, std::size_t length = kFrameLength);

// The name field's bytes up to the first zero byte (at most 64).
std::vector<std::uint8_t> NameFieldBytes(const ModuleFrame& record);

// The six settings, each of which may be missing; what a missing one means
// is said by the two kinds below. The name is kept as GBK bytes, as it is
// sent.
struct SettingValues {
  std::optional<std::vector<std::uint8_t>> name;
  std::optional<Ipv4Address> ip;
  std::optional<Ipv4Address> mask;
  std::optional<Ipv4Address> gateway;
  std::optional<Ipv4Address> ntp;
  std::optional<std::int32_t> interval;

  friend bool operator==(const SettingValues&, const SettingValues&) = default;
};

// The six settings as the files show them, empty where `settings` has none
// (id and mac empty): what a plan asked for, as a report writes it.
ModuleValueTexts TextsOf(const SettingValues& settings);

// Settings to be given to a module; an empty member keeps the module's own
// value.
struct PlannedSettings : SettingValues {
  bool Plans(SettingField field) const;
  friend bool operator==(const PlannedSettings&, const PlannedSettings&) = default;
};

// Calls `visit(field, first_member, second_member)` for each of the six
// settings of two SettingValues (planned or shown), in column order: the one
// place that pairs a SettingField with its member.
template <class First, class Second, class Visit>
void ForEachSettingPair(First& first, Second& second, Visit&& visit) {
  visit(SettingField::Name, first.name, second.name);
  visit(SettingField::Ip, first.ip, second.ip);
  visit(SettingField::Mask, first.mask, second.mask);
  visit(SettingField::Gateway, first.gateway, second.gateway);
  visit(SettingField::Ntp, first.ntp, second.ntp);
  visit(SettingField::Interval, first.interval, second.interval);
}

// The same for the settings of one PlannedSettings: `visit(field, member)`.
template <class Settings, class Visit>
void ForEachSetting(Settings& settings, Visit&& visit) {
  ForEachSettingPair(settings, settings, [&visit](SettingField field, auto& member, const auto&) {
    visit(field, member);
  });
}

// The six settings as an answer shows them: an empty member is a field the
// answer stopped short of.
struct ShownSettings : SettingValues {
  friend bool operator==(const ShownSettings&, const ShownSettings&) = default;
};

// What an answer of `length` bytes shows.
ShownSettings SettingsShown(const ModuleFrame& record, std::size_t length = kFrameLength);

// The planned settings the record does not already show, in column order.
std::vector<SettingField> Differences(const ModuleFrame& record, const PlannedSettings& planned);

// A setting a module reports otherwise than a configure should have left it.
struct Mismatch {
  SettingField field;
  bool planned = false;  // false: a setting that was to stay as it was
  std::string wanted;
  std::string reported;  // empty when the answer did not carry it
};

// Compares what `after` shows (an answer of `length` bytes) with what a
// configure of `before` with `planned` should leave: the planned settings,
// and every other as `before` showed it.
std::vector<Mismatch> Mismatches(const ModuleFrame& before, const PlannedSettings& planned,
                                 const ModuleFrame& after, std::size_t length);

// What a configure request for `record` writes: the record's own settings
// with the planned ones over them.
ModuleSettings SettingsFor(const ModuleFrame& record, const PlannedSettings& planned);

}  // namespace vorlanth
