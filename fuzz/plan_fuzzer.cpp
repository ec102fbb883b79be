// A plan file of any bytes is read without failing: whatever it plans is
// what a module can be sent and confirmed, no module is planned twice, an
// IP address planned twice waits for the search, and every message is UTF-8 text that points into
// the file. The same bytes cut into the six settings go through the option checks.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "cli/plan/plan.h"
#include "protocol/gbk.h"
#include "protocol/text_input.h"
#include "protocol/unicode.h"

namespace {

using namespace vorlanth;
using namespace vorlanth::cli;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::cerr << "invariant broken: " << what << '\n';
    std::abort();
  }
}

void CheckName(const std::vector<std::uint8_t>& name) {
  Require(name.size() <= kNameLength, "name longer than its field");
  for (const std::uint8_t byte : name) {
    Require(byte >= 0x20 && byte != 0x7F, "name holds a control character");
  }
  Require(name.empty() || name.back() > 32, "name keeps a trailing blank");
  Require(GbkToUtf8(name).find("\xEF\xBF\xBD") == std::string::npos, "name bytes do not decode");
}

void CheckMessages(const std::vector<PlanMessage>& messages, bool notes) {
  for (const PlanMessage& message : messages) {
    Require(message.line >= (notes ? 0 : 1), "message before the first line");
    Require(message.column >= 0, "negative column");
    Require(message.line > 0 || message.column == 0, "a column of no line");
    Require(message.column > 0 || message.column_name.empty(), "a column name of no column");
    Require(!message.text.empty(), "message without a text");
    Require(FirstByteNotUtf8(MessageText("plan.csv", message)) == std::string::npos,
            "message is not UTF-8");
  }
}

void CheckPlan(const Plan& plan) {
  int last_line = 0;
  std::set<MacAddress> ids;
  std::set<MacAddress> macs;
  std::set<Ipv4Address> ips;
  for (const PlanEntry& entry : plan.entries) {
    Require(entry.id.has_value() != entry.mac.has_value(), "not exactly one of id and mac");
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
  CheckMessages(plan.rejections, false);
  CheckMessages(plan.notes, true);
  std::set<int> columns;
  for (const int column : plan.setting_columns) {
    if (column != 0) Require(columns.insert(column).second, "two settings in one column");
  }
  for (const int column : {plan.id_column, plan.mac_column}) {
    if (column != 0) Require(columns.insert(column).second, "two columns in one");
  }
}

bool SamePlace(const std::vector<PlanMessage>& a, const std::vector<PlanMessage>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line || a[i].column != b[i].column) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  const Plan english = ReadPlan(input, Language::English);
  CheckPlan(english);
  // The language changes the words, nothing else.
  const Plan chinese = ReadPlan(input, Language::Chinese);
  Require(chinese.entries.size() == english.entries.size(), "entries differ by language");
  Require(SamePlace(chinese.rejections, english.rejections), "rejections differ by language");
  Require(SamePlace(chinese.notes, english.notes), "notes differ by language");

  // The input cut into the configure command's six options.
  std::optional<std::string> texts[6];
  std::size_t option = 0;
  for (const char c : input) {
    if (c == '\n' && option < 5) {
      ++option;
      continue;
    }
    if (!texts[option]) texts[option].emplace();
    *texts[option] += c;
  }
  const SettingTextsVerdict check = CheckSettingTexts(
      {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]}, kCommandLineCheckRules);
  if (check.rejection) {
    Require(check.warnings.empty(), "warnings beside a rejection");
  } else {
    if (check.planned.name) CheckName(*check.planned.name);
    Require(check.planned.ip.has_value() == texts[1].has_value(), "IP given but not planned");
    Require(check.planned.interval.has_value() == texts[5].has_value(),
            "interval given but not planned");
  }
  return 0;
}
