/*
 * Builds the texts that name a module and say why it is sent nothing. ReportResolution is the one
 * function here that prints; the others return strings for their callers to place. An ambiguous
 * resolution passes through AmbiguityText, which lists the modules by MAC and origin, or by ID
 * when one MAC is common to them.
 */
#include "cli/output/resolution_texts.h"

#include <algorithm>

#include "cli/output/datagram_texts.h"
#include "cli/output/report.h"
#include "engine/module_id.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {

// Incomplete leaves the switch and is reported at the end, where resolution.module is
// dereferenced: that state must come with a module.
bool ReportResolution(Console& console, const std::string& named, const Resolution& resolution) {
  const Language language = console.language;
  switch (resolution.state) {
    case Resolution::State::Found:
      return true;
    case Resolution::State::NotFound:
      SayError(console, named + ": " + OutcomeText(Outcome::NotFound, language) + ": " +
                            Text(language, Txt::NotFound));
      return false;
    case Resolution::State::Ambiguous:
      SayError(console, named + ": " + OutcomeText(Outcome::Ambiguous, language) + ": " +
                            AmbiguityText(resolution, language));
      return false;
    case Resolution::State::Incomplete:
      break;
  }
  SayError(console,
           named + ": " + OutcomeText(Outcome::Incomplete, language) + ": " +
               Text(language, Txt::IncompleteAnswer, std::to_string(resolution.module->length)));
  return false;
}

// The ID wins when both are given. With neither, a default MacAddress is formatted, so no empty
// optional is read.
std::string EntryName(const PlanLine& entry) {
  return ModuleIdText(entry.id ? *entry.id : entry.mac.value_or(MacAddress{}));
}

// A module that showed no MAC is listed with "?" rather than dropped, so the list stays as long as
// the count printed beside it.
std::string SharingText(const std::vector<const FoundModule*>& modules, Language language) {
  std::string text;
  for (const FoundModule* module : modules) {
    if (!text.empty()) text += ", ";
    const std::string mac = module->HasModuleMac() ? ModuleMacText(module->answer) : "?";
    text += Text(language, Txt::ModuleWhere, mac, OriginText(module->origin));
  }
  return text;
}

std::string AmbiguityText(const Resolution& resolution, Language language) {
  const auto& sharing = resolution.sharing;
  const std::string count = std::to_string(sharing.size());
  // The test for empty comes first because all_of is true for an empty list and front() needs an
  // element. One module without a MAC is enough to make this false.
  const bool one_mac =
      !sharing.empty() && std::all_of(sharing.begin(), sharing.end(), [&](const FoundModule* m) {
        return m->HasModuleMac() && m->ModuleMac() == sharing.front()->ModuleMac();
      });
  if (!one_mac) return Text(language, Txt::AmbiguousId, count, SharingText(sharing, language));
  std::string ids;
  for (const FoundModule* module : sharing) {
    if (!ids.empty()) ids += ", ";
    ids +=
        Text(language, Txt::IdWhere, ModuleIdText(module->ModuleId()), OriginText(module->origin));
  }
  // Reading the first module's MAC is valid here, as one_mac has shown that it has one.
  return Text(language, Txt::AmbiguousModuleMac, count, ModuleMacText(sharing.front()->answer),
              ids);
}

std::string DisagreementText(const MacDisagreement& disagreement, Language language) {
  const std::string mac = ModuleIdText(disagreement.planned_mac);
  const std::string other =
      disagreement.mac_is_of == nullptr
          ? std::string()
          : Text(language, Txt::MacIsModule, mac, ModuleIdText(disagreement.mac_is_of->ModuleId()));
  // The second part is joined on without a separator, so any space between the two must come from
  // its own text.
  return Text(language, Txt::IdAndMacDisagree, ModuleIdText(disagreement.id), mac,
              ModuleIdText(disagreement.module_mac)) +
         other;
}

}  // namespace vorlanth::cli
