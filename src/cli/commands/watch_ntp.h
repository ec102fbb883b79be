// The time servers the found modules are told to use, asked from this PC in
// each watch round, and how their states are told in watch's outputs.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/output/cli_texts.h"
#include "engine/site.h"
#include "net/sntp_answer.h"

namespace vorlanth::cli {

// One round's time servers, each once, in the order the site first names
// them: what every output of the round (and a metrics file) is made from.
struct NtpRound {
  std::vector<NtpServerState> servers;
};

// The distinct NTP server addresses (host byte order) the site's modules
// are set to, in the order of the modules; 0.0.0.0, 255.255.255.255 and an
// answer that stops before the field name none.
std::vector<std::uint32_t> NtpServersOf(const FoundSite& site);

// Asks each of the site's servers once (ProbeNtpServers).
NtpRound ProbeNtpServersOf(const FoundSite& site);

// The server's dotted address, and the keyword of its state as the JSON
// lines and the metrics file name it.
std::string NtpServerText(const NtpServerState& state);
std::string NtpStateKeyword(const NtpServerState& state);

// Whether a server's state is a problem for a monitoring system: anything
// but a synchronised answer.
bool NtpTrouble(const NtpServerState& state);

// The state as a line says it, as this PC's view.
std::string NtpStateText(const NtpServerState& state, Language language);

// The state as one JSON line: time, "event": "ntp", server, state (a
// keyword of kNtpStateKeywords), stratum (null when no answer gave one),
// offset (seconds, server minus this PC; null unless it answers), code (a
// kiss-o'-death's).
std::string NtpStateJson(const std::string& time, const NtpServerState& state);

// The round's lines of its servers, one per server, as `watch` writes
// them: "TIME TEXT" or JSON lines.
std::vector<std::string> NtpRoundLines(const std::string& time, const NtpRound& round, bool json,
                                       Language language);

// The texts of the round's servers that are a problem, for a status.
std::vector<std::string> NtpTroubleTexts(const NtpRound& round, Language language);
// The troubles as a status line names them after what it says of the
// modules: "; TEXT, TEXT", or nothing.
std::string NtpStatusPart(const std::vector<std::string>& troubles);

// A module that polls its time server more often than every 15 s.
struct ShortInterval {
  std::string id;
  std::string mac;       // empty when its answer stops before it
  std::string interval;  // as the module holds it, unit 10 ms
};
std::vector<ShortInterval> ShortIntervalsOf(const FoundSite& site);
std::string ShortIntervalText(const ShortInterval& module, Language language);

// Modules that poll their time server more often than every 15 s, each told
// once for each interval it is seen with, so that a round repeats none.
class ShortIntervalNotes {
 public:
  // The lines for the site's modules not told yet: "TIME TEXT", or JSON
  // lines with "event": "interval under 15 s", the id, "field":
  // "interval" and the interval as "after".
  std::vector<std::string> Take(const FoundSite& site, const std::string& time, bool json,
                                Language language);

 private:
  std::set<std::pair<std::string, std::string>> told_;  // id, interval
};

}  // namespace vorlanth::cli
