/*
 * Builds the outcome and exit status sections of --help and of the man page by walking the two
 * tables in their row order. The help sections join their items into one line through translated
 * separators and a closing pattern, while the man page entries are roff paragraphs made from the
 * rows' own text.
 */
#include "cli/output/help_sections.h"

#include <string_view>

#include "cli/output/exit_status.h"
#include "cli/output/report.h"

namespace vorlanth::cli {
namespace {

// The numbers a status goes by: Stopped's are one per stopping signal.
std::string HelpNumbers(const ExitStatusTraits& traits, Language language) {
  // With the base 128 and the signals 1, 2 and 15, Stopped reads as 129, 130 and 143.
  if (traits.status != ExitStatus::Stopped) return std::to_string(traits.number);
  return Text(language, Txt::HelpStopStatuses, std::to_string(traits.number + kStopSignals[0]),
              std::to_string(traits.number + kStopSignals[1]),
              std::to_string(traits.number + kStopSignals[2]));
}

// The same for a man page's paragraph tag, each number in bold.
std::string ManNumbers(const ExitStatusTraits& traits) {
  if (traits.status != ExitStatus::Stopped) return ".B " + std::to_string(traits.number);
  // The tag becomes .BR 129 ", " 130 ", " 143, and .BR sets its arguments in bold and roman by
  // turns, so the quoted commas stay roman.
  std::string tag = ".BR";
  std::string_view separator = " ";
  for (const int signal : kStopSignals) {
    tag.append(separator).append(std::to_string(traits.number + signal));
    separator = " \", \" ";
  }
  return tag;
}

}  // namespace

std::string HelpOutcomesSection(Language language) {
  std::string items;
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    // The separator goes before an item, so that neither the first nor the last has one to spare.
    if (!items.empty()) items += Text(language, Txt::HelpOutcomeSeparator);
    std::string item =
        Text(language, Txt::HelpOutcomeWord, traits.keyword, Text(language, traits.text));
    // The remark is optional; when there is one, it wraps the finished item.
    if (traits.remark) item = Text(language, Txt::HelpRemark, item, Text(language, *traits.remark));
    items += item;
  }
  return Text(language, Txt::HelpOutcomes, items);
}

std::string HelpExitSection(Language language) {
  std::string items;
  for (const ExitStatusTraits& traits : kExitStatusTraits) {
    if (!items.empty()) items += Text(language, Txt::HelpExitSeparator);
    items += HelpNumbers(traits, language) + ' ' + Text(language, traits.meaning);
  }
  return Text(language, Txt::HelpExitCodes, items);
}

std::string ManOutcomeEntries() {
  std::string entries;
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    entries.append(".TP\n.B ").append(traits.keyword).append("\n").append(traits.manual);
  }
  return entries;
}

std::string ManExitEntries() {
  std::string entries;
  for (const ExitStatusTraits& traits : kExitStatusTraits) {
    entries.append(".TP\n").append(ManNumbers(traits)).append("\n").append(traits.manual);
  }
  return entries;
}

}  // namespace vorlanth::cli
