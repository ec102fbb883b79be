// What every plan read from any bytes keeps to, whatever file it came
// from: whatever it plans is what a module can be sent and confirmed, no
// module is planned twice, an IP address planned twice waits for the
// search, and every message is UTF-8 text that points into the file.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cli/plan/plan.h"
#include "protocol/gbk.h"
#include "protocol/text_input.h"
#include "protocol/unicode.h"

namespace vorlanth::fuzzing {

using namespace vorlanth::cli;

inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
  }
}

inline void CheckName(const std::vector<std::uint8_t>& name) {
  Require(name.size() <= kNameLength, "name longer than its field");
  for (const std::uint8_t byte : name) {
    Require(byte >= 0x20 && byte != 0x7F, "name holds a control character");
  }
  Require(name.empty() || name.back() > 32, "name keeps a trailing blank");
  Require(GbkToUtf8(name).find("\xEF\xBF\xBD") == std::string::npos, "name bytes do not decode");
}

inline void CheckMessages(const std::vector<PlanMessage>& messages, bool notes,
                          const std::string& sheet = {}) {
  for (const PlanMessage& message : messages) {
    Require(message.line >= (notes ? 0 : 1), "message before the first line");
    Require(message.column >= 0, "negative column");
    Require(message.line > 0 || message.column == 0, "a column of no line");
    Require(message.column > 0 || message.column_name.empty(), "a column name of no column");
    Require(!message.text.empty(), "message without a text");
    Require(FirstByteNotUtf8(MessageText("plan.csv", message, sheet)) == std::string::npos,
            "message is not UTF-8");
  }
}

inline void CheckPlan(const Plan& plan) {
  int last_line = 0;
  std::set<MacAddress> ids;
  std::set<MacAddress> macs;
  std::set<Ipv4Address> ips;
  for (const PlanEntry& entry : plan.entries) {
    // A module MAC beside an ID is only checked against the module found.
    Require(entry.id.has_value() || entry.mac.has_value(), "neither id nor mac");
    Require(entry.line > last_line, "entries out of line order");
    last_line = entry.line;
    Require(entry.id ? ids.insert(*entry.id).second : macs.insert(*entry.mac).second,
            "a module planned twice");
    const PlannedSettings& planned = entry.planned;
    // Two lines may plan one IP address only as a rejection that waits for
    // the search to tell whether they move a module onto it.
    if (planned.ip && !ips.insert(*planned.ip).second) {
      Require(std::any_of(plan.rejections.begin(), plan.rejections.end(),
                          [&entry](const PlanMessage& rejection) {
                            return WaitsForSearch(rejection) && rejection.line == entry.line;
                          }),
              "an IP address planned twice");
    }
    if (planned.name) CheckName(*planned.name);
    if (planned.interval) {
      Require(*planned.interval >= 0 && *planned.interval <= kLargestInterval,
              "interval out of range");
    }
  }
  CheckMessages(plan.rejections, false, plan.sheet);
  CheckMessages(plan.notes, true, plan.sheet);
  std::set<int> columns;
  for (const int column : plan.setting_columns) {
    if (column != 0) Require(columns.insert(column).second, "two settings in one column");
  }
  for (const int column : {plan.id_column, plan.mac_column}) {
    if (column != 0) Require(columns.insert(column).second, "two columns in one");
  }
}

// Whether two readings of one file put their messages at the same places.
inline bool SamePlace(const std::vector<PlanMessage>& a, const std::vector<PlanMessage>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line || a[i].column != b[i].column) return false;
  }
  return true;
}

}  // namespace vorlanth::fuzzing
