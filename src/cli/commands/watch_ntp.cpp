/*
 * Turns the modules a search found into the time servers they name, has those probed, and words
 * the outcome as text or JSON. NtpServersOf feeds ProbeNtpServersOf, and the line, trouble and
 * status functions work from the finished round, so wording it a second time asks no server again.
 * Modules that the audit finds polling too often take a separate path through ShortIntervalsOf.
 * ShortIntervalNotes holds what is kept between calls: the pairs it has already told.
 */
#include "cli/commands/watch_ntp.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audit.h"
#include "engine/module_id.h"
#include "net/sntp_probe.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

// Words scripts read in the JSON lines, one per NtpServerVerdict in its
// order.
constexpr const char* kNtpStateKeywords[] = {
    "answers", "no answer", "kiss-o'-death", "unsynchronised", "bad answer",
};

constexpr std::uint32_t kNoServer = 0;
constexpr std::uint32_t kBroadcast = 0xFFFFFFFFU;

std::string AddressText(std::uint32_t address) {
  return DottedAddressText(AddressOfNumber(address));
}

}  // namespace

std::string NtpServerText(const NtpServerState& state) { return AddressText(state.address); }

std::string NtpStateKeyword(const NtpServerState& state) {
  // The verdict is the index and nothing checks its bound, so a new verdict needs its word at the
  // same place in the table.
  return kNtpStateKeywords[static_cast<std::size_t>(state.verdict)];
}

std::vector<std::uint32_t> NtpServersOf(const FoundSite& site) {
  std::vector<std::uint32_t> servers;
  for (const FoundModule& module : site.Modules()) {
    // This has to come before AddressAt: an answer may stop short of the field, and then there is
    // no address to read.
    if (!DatagramHolds(module.length, kNtpServerOffset, kAddressLength)) continue;
    const std::uint32_t server = AddressNumber(AddressAt(module.answer, kNtpServerOffset));
    if (server == kNoServer || server == kBroadcast) continue;
    // A linear search keeps the order in which the modules name their servers, which a sorted set
    // would lose: modules set to B, A, B give B, A.
    if (std::find(servers.begin(), servers.end(), server) == servers.end()) {
      servers.push_back(server);
    }
  }
  return servers;
}

NtpRound ProbeNtpServersOf(const FoundSite& site) { return {ProbeNtpServers(NtpServersOf(site))}; }

bool NtpTrouble(const NtpServerState& state) { return state.verdict != NtpServerVerdict::Answers; }

std::string NtpStateText(const NtpServerState& state, Language language) {
  const std::string server = AddressText(state.address);
  const std::string stratum = std::to_string(state.stratum);
  switch (state.verdict) {
    case NtpServerVerdict::Answers:
      return Text(language, Txt::WatchNtpAnswers, server, stratum);
    case NtpServerVerdict::NoAnswer:
      return Text(language, Txt::WatchNtpNoAnswer, server);
    case NtpServerVerdict::KissOfDeath:
      return Text(language, Txt::WatchNtpKissOfDeath, server, state.kiss_code);
    case NtpServerVerdict::Unsynchronised:
      return Text(language, Txt::WatchNtpUnsynchronised, server, stratum);
    case NtpServerVerdict::BadAnswer:
      return Text(language, Txt::WatchNtpBadAnswer, server);
  }
  // The switch has no default, so a compiler can warn of a verdict without a text; only a value
  // outside those cases gets here.
  return {};
}

std::string NtpStateJson(const std::string& time, const NtpServerState& state) {
  // A value the answer did not give is null, not a number that looks like one.
  const bool answered = state.verdict == NtpServerVerdict::Answers;
  // Stratum and offset part ways here: a kiss-o'-death or an unsynchronised server keeps its
  // stratum but gets a null offset, while no answer and a bad answer get null for both.
  const bool has_stratum = answered || state.verdict == NtpServerVerdict::KissOfDeath ||
                           state.verdict == NtpServerVerdict::Unsynchronised;
  // The ordered type writes the keys as listed; plain json would sort them by name.
  const nlohmann::ordered_json line = {
      {"time", time},
      {"event", "ntp"},
      {"server", AddressText(state.address)},
      {"state", NtpStateKeyword(state)},
      {"stratum", has_stratum ? nlohmann::ordered_json(state.stratum) : nullptr},
      {"offset", answered ? nlohmann::ordered_json(state.offset_seconds) : nullptr},
      {"code", state.kiss_code},
  };
  return line.dump();
}

std::vector<std::string> NtpRoundLines(const std::string& time, const NtpRound& round, bool json,
                                       Language language) {
  std::vector<std::string> lines;
  for (const NtpServerState& server : round.servers) {
    lines.push_back(json ? NtpStateJson(time, server)
                         : time + ' ' + NtpStateText(server, language));
  }
  return lines;
}

std::vector<std::string> NtpTroubleTexts(const NtpRound& round, Language language) {
  std::vector<std::string> texts;
  for (const NtpServerState& server : round.servers) {
    if (NtpTrouble(server)) texts.push_back(NtpStateText(server, language));
  }
  return texts;
}

std::string NtpStatusPart(const std::vector<std::string>& troubles) {
  std::string part;
  // The part is empty only before the first trouble, so troubles A and B give "; A, B" and an
  // empty list gives an empty text.
  for (const std::string& trouble : troubles) part += (part.empty() ? "; " : ", ") + trouble;
  return part;
}

std::vector<ShortInterval> ShortIntervalsOf(const FoundSite& site) {
  std::vector<ShortInterval> modules;
  // The limit itself is the audit's, so watch and audit cannot disagree on what is too short. The
  // finding's module pointer is used unchecked, so a finding of this kind must carry one. Its
  // address member fills ShortInterval's interval and must hold that text here.
  for (const AuditFinding& finding : AuditSite(site, {})) {
    if (finding.finding != Finding::IntervalUnder15s) continue;
    const FoundModule& module = *finding.module;
    modules.push_back({ModuleIdText(module.ModuleId()),
                       module.HasModuleMac() ? ModuleIdText(module.ModuleMac()) : std::string(),
                       finding.address});
  }
  return modules;
}

std::string ShortIntervalText(const ShortInterval& module, Language language) {
  return Text(language, Txt::WatchIntervalUnder15s, module.id, module.interval);
}

std::vector<std::string> ShortIntervalNotes::Take(const FoundSite& site, const std::string& time,
                                                  bool json, Language language) {
  std::vector<std::string> lines;
  for (const ShortInterval& module : ShortIntervalsOf(site)) {
    // One call both asks and records: emplace reports false when the pair is already there. A
    // module told at 500 (5 s) is told again when seen at 1000, but stays quiet when it goes back
    // to 500.
    if (!told_.emplace(module.id, module.interval).second) continue;
    if (json) {
      // The keys are those a standing problem has in the state file, with the time in front.
      // Nothing changed here, so "before" is empty.
      const nlohmann::ordered_json line = {
          {"time", time},
          {"event", "interval under 15 s"},
          {"id", module.id},
          {"mac", module.mac},
          {"field", "interval"},
          {"before", ""},
          {"after", module.interval},
      };
      lines.push_back(line.dump());
    } else {
      lines.push_back(time + ' ' + ShortIntervalText(module, language));
    }
  }
  return lines;
}

}  // namespace vorlanth::cli
