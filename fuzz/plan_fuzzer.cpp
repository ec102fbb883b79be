// A plan file of any bytes is read without failing: whatever it plans is
// what a module can be sent and confirmed, no module is planned twice, an
// IP address planned twice waits for the search, and every message is UTF-8 text that points into
// the file. The same bytes cut into the six settings go through the option checks.
#include <optional>
#include <string>

#include "plan_checks.h"

using namespace vorlanth;
using namespace vorlanth::cli;
using vorlanth::fuzzing::CheckName;
using vorlanth::fuzzing::CheckPlan;
using vorlanth::fuzzing::Require;
using vorlanth::fuzzing::SamePlace;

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
