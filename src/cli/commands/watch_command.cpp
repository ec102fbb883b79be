// vorlanth-cli watch: the site searched in rounds, and what changed said as
// lines, JSON lines, or once as a monitoring plugin's status.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/commands/command_support.h"
#include "cli/commands/watch_journal.h"
#include "cli/commands/watch_metrics.h"
#include "cli/commands/watch_ntp.h"
#include "cli/commands/watch_state.h"
#include "cli/journal/journal.h"
#include "cli/output/output_file.h"
#include "cli/plan/checked_plan.h"
#include "engine/site_watch.h"

namespace vorlanth::cli {
namespace {

// The monitoring plugins' exit statuses, which are theirs and not the
// other commands'.
enum PluginStatus { kPluginOk = 0, kPluginWarning = 1, kPluginCritical = 2, kPluginUnknown = 3 };

constexpr const char* kPluginStatusWords[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

// "2027-01-04T01:20:00Z".
std::string UtcTime() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The module as an event line names it: its ID, and its module MAC beside
// it when the answer carried one.
std::string ModuleNamed(const WatchEvent& event) {
  if (event.mac.empty()) return event.id;
  return event.id + " (" + event.mac + ")";
}

// Who made a change, as its line ends.
std::string AuthorText(const ChangeAuthor& by, Language language) {
  if (by.Ours()) return Text(language, Txt::WatchByVorlanth, by.run, by.user);
  return Text(language, Txt::WatchBySomeoneElse);
}

// Who made a change, as the JSON lines name it; empty for other events.
const char* AuthorKeyword(const WatchEvent& event) {
  if (event.kind != WatchEventKind::Changed) return "";
  return event.by.Ours() ? "vorlanth" : "other";
}

std::string EventText(const WatchEvent& event, int missing_after, Language language) {
  const std::string module = ModuleNamed(event);
  const std::string values = event.before + " -> " + event.after;
  switch (event.kind) {
    case WatchEventKind::Appeared:
      return Text(language, Txt::WatchAppeared, module);
    case WatchEventKind::Gone:
      return Text(language, Txt::WatchGone, module, std::to_string(missing_after));
    case WatchEventKind::Back:
      return Text(language, Txt::WatchBack, module);
    case WatchEventKind::Changed:
      return Text(language, Txt::WatchChanged, module, event.field, values) + "; " +
             AuthorText(event.by, language);
    case WatchEventKind::DiffersFromPlan:
      return Text(language, Txt::WatchDiffersFromPlan, module, event.field, values);
    case WatchEventKind::Unplanned:
      return Text(language, Txt::WatchUnplanned, module);
    case WatchEventKind::PlannedMissing:
      return Text(language, Txt::WatchPlannedMissing, module);
    case WatchEventKind::Shared:
      return Text(language, Txt::WatchShared, module, event.field, event.before);
  }
  return {};
}

std::string EventJson(const std::string& time, const WatchEvent& event) {
  const nlohmann::ordered_json line = {
      {"time", time},         {"event", EventKeyword(event.kind)},
      {"id", event.id},       {"mac", event.mac},
      {"field", event.field}, {"before", event.before},
      {"after", event.after}, {"by", AuthorKeyword(event)},
      {"run", event.by.run},  {"user", event.by.user},
  };
  return line.dump();
}

// How bad an event is to a monitoring system.
PluginStatus SeverityOf(const WatchEvent& event) {
  switch (event.kind) {
    case WatchEventKind::Gone:
    case WatchEventKind::PlannedMissing:
      return kPluginCritical;
    case WatchEventKind::Changed:
      // A change the journal explains was made on purpose.
      return event.by.Ours() ? kPluginOk : kPluginCritical;
    case WatchEventKind::Shared:
      return event.field == FieldName(SettingField::Ip) ? kPluginCritical : kPluginWarning;
    case WatchEventKind::DiffersFromPlan:
    case WatchEventKind::Unplanned:
      return kPluginWarning;
    case WatchEventKind::Appeared:
    case WatchEventKind::Back:
      return kPluginOk;
  }
  return kPluginOk;
}

// The modules the filters keep, as a site of their own.
FoundSite InScope(const FoundSite& site, const ModuleScope& scope) {
  if (scope.IsWhole()) return site;
  FoundSite kept;
  for (const FoundModule& module : site.Modules()) {
    if (scope.Contains(module)) kept.Take(module.answer, module.length, module.origin);
  }
  return kept;
}

// A test may shorten the wait between rounds and end after some rounds,
// so that several rounds take a moment; neither is for users.
struct TestPacing {
  std::optional<std::chrono::milliseconds> gap;
  std::optional<int> rounds;
};
TestPacing TestPacingFromEnvironment() {
  TestPacing pacing;
  if (const char* gap = std::getenv("VORLANTH_TEST_WATCH_GAP_MS")) {
    pacing.gap = std::chrono::milliseconds(std::atoi(gap));
  }
  if (const char* rounds = std::getenv("VORLANTH_TEST_WATCH_ROUNDS")) {
    pacing.rounds = std::atoi(rounds);
  }
  return pacing;
}

class WatchRun {
 public:
  WatchRun(Console& console, const WatchOptions& options)
      : console_(console), options_(options), language_(console.language) {}

  int Run();

 private:
  Console& console_;
  const WatchOptions& options_;
  Language language_;
  std::optional<Plan> plan_;
  std::optional<SiteWatch> watch_;
  ShortIntervalNotes short_intervals_;
  WatchJournal journal_{options_.journal_file};
  WatchMetrics metrics_;
  // When the last round that searched started, and when this one ended:
  // the times a journal line explaining a change between them falls in.
  std::string last_search_start_;
  std::string round_end_;
  // What --state's file held, until the first round that searched takes
  // it; and why it was not taken, when it was refused.
  std::optional<WatchState> restored_;
  std::string state_refused_;

  bool Nagios() const { return options_.format == WatchFormat::Nagios; }
  // A round's search, or nothing when it could not search (said).
  std::optional<FoundSite> Search(std::string& failure);
  // Who made a change the round saw.
  ChangeAuthor AuthorOf(const WatchEvent& change) const;
  // The journal read again before a round's changes are judged.
  void ReadJournal();
  // The round as a textfile collector reads it, when one was asked for.
  void WriteTextfile();
  // `text` as the whole of `path`, put in place only when complete.
  void WriteWhole(const std::string& path, const std::string& text);
  // What earlier runs' rounds left in --state's file; a file that is not
  // one is said and the watch starts again from a baseline.
  void ReadState();
  void WriteState();
  // Settles the plan against the first round; false when it refuses it.
  bool StartWatching(const FoundSite& site);
  void Tell(const FoundSite& site, const std::vector<WatchEvent>& events, const NtpRound& ntp);
  void TellFailedRound(const std::string& failure);
  // A line about the watch rather than a module: `event` and `json_text`
  // in the JSON lines, `line_text` in the others.
  void TellNotice(const char* event, const std::string& json_text, const std::string& line_text);
  int NagiosStatus(const FoundSite& site, const std::vector<WatchEvent>& events,
                   const NtpRound& ntp);
  int NagiosUnknown(const std::string& text);
  bool WaitForNextRound(std::chrono::milliseconds gap);
};

std::optional<FoundSite> WatchRun::Search(std::string& failure) {
  // The socket is held only while the round searches, so that the window,
  // apply and other programs may use the port between rounds.
  try {
    auto session = OpenSession(console_);
    return SearchWithProgress(*session, console_, nullptr);
  } catch (const SocketError& error) {
    console_.Status({});
    failure = error.what();
    return std::nullopt;
  }
}

bool WatchRun::StartWatching(const FoundSite& site) {
  std::vector<PlanLine> lines;
  if (plan_) {
    if (!SettleNamesOrRefuse(console_, options_.plan_file, *plan_, site)) return false;
    for (const PlanLine* line : LinesOf(*plan_)) lines.push_back(*line);
  }
  watch_.emplace(options_.missing_after, std::move(lines),
                 [this](const WatchEvent& change) { return AuthorOf(change); });
  if (restored_) watch_->Restore(restored_->watch);
  restored_.reset();
  return true;
}

ChangeAuthor WatchRun::AuthorOf(const WatchEvent& change) const {
  return journal_.AuthorOf(change, last_search_start_, round_end_);
}

void WatchRun::ReadJournal() {
  if (!journal_.Reload(console_) || Nagios()) return;
  const std::string said = Text(language_, Txt::WatchJournalUntrusted, journal_.Distrust());
  TellNotice("journal not trusted", said, said);
}

void WatchRun::WriteTextfile() {
  if (options_.textfile.empty()) return;
  WriteWhole(options_.textfile, ExpositionText(metrics_.Families()));
}

void WatchRun::WriteWhole(const std::string& path, const std::string& text) {
  ReplacingFile file;
  std::string error;
  if (!OpenOutputFile(console_, file, path)) return;
  if (!file.Write(text, error)) {
    SayError(console_, Text(language_, Txt::CannotWrite, path, error));
    return;
  }
  CommitOutputFile(console_, file, path);
}

void WatchRun::ReadState() {
  const std::string& path = options_.state_file;
  std::error_code missing;
  // None yet: the first run, whose round is the baseline.
  if (!std::filesystem::exists(PathOf(path), missing)) return;
  std::string error;
  const std::optional<std::string> text = ReadWholeFile(path, error);
  std::optional<WatchState> state;
  if (!text) {
    state_refused_ = Text(language_, Txt::WatchStateUnreadable, path, error);
  } else if (state = ReadWatchState(*text); !state) {
    state_refused_ = Text(language_, Txt::WatchStateRefused, path);
  } else if (state->plan != options_.plan_file) {
    state_refused_ = Text(language_, Txt::WatchStateOtherPlan, path,
                          state->plan.empty() ? std::string("-") : state->plan);
  }
  if (!state_refused_.empty()) {
    SayError(console_, state_refused_);
    if (!Nagios()) TellNotice("state refused", state_refused_, state_refused_);
    return;
  }
  metrics_.Restore(state->metrics, state->watch);
  last_search_start_ = state->last_search_start;
  restored_ = std::move(state);
}

void WatchRun::WriteState() {
  if (options_.state_file.empty()) return;
  const WatchState state{options_.plan_file, watch_->Remember(), metrics_.Remember(),
                         last_search_start_};
  WriteWhole(options_.state_file, WatchStateJson(state));
}

void WatchRun::Tell(const FoundSite& site, const std::vector<WatchEvent>& events,
                    const NtpRound& ntp) {
  const std::string time = UtcTime();
  const bool json = options_.format == WatchFormat::Json;
  for (const WatchEvent& event : events) {
    if (json) {
      console_.out << EventJson(time, event) << '\n';
    } else {
      console_.out << time << ' ' << EventText(event, options_.missing_after, language_) << '\n';
    }
  }
  for (const std::string& line : short_intervals_.Take(site, time, json, language_)) {
    console_.out << line << '\n';
  }
  for (const std::string& line : NtpRoundLines(time, ntp, json, language_)) {
    console_.out << line << '\n';
  }
  console_.out << std::flush;
}

void WatchRun::TellFailedRound(const std::string& failure) {
  TellNotice("search failed", failure, Text(language_, Txt::WatchRoundFailed, failure));
}

void WatchRun::TellNotice(const char* event, const std::string& json_text,
                          const std::string& line_text) {
  const std::string time = UtcTime();
  if (options_.format == WatchFormat::Json) {
    const nlohmann::ordered_json line = {
        {"time", time}, {"event", event},     {"id", ""}, {"mac", ""}, {"field", ""},
        {"before", ""}, {"after", json_text}, {"by", ""}, {"run", ""}, {"user", ""}};
    console_.out << line.dump() << '\n';
  } else {
    console_.out << time << ' ' << line_text << '\n';
  }
  console_.out << std::flush;
}

int WatchRun::NagiosUnknown(const std::string& text) {
  console_.out << "VORLANTH UNKNOWN - " << text << '\n' << std::flush;
  return kPluginUnknown;
}

int WatchRun::NagiosStatus(const FoundSite& site, const std::vector<WatchEvent>& events,
                           const NtpRound& ntp) {
  PluginStatus status = kPluginOk;
  const auto raise = [&status](PluginStatus to) { status = std::max(status, to); };
  std::vector<std::string> problems;
  const std::size_t missing = watch_->PlannedMissingCount();
  for (const WatchEvent& event : events) {
    PluginStatus severity = SeverityOf(event);
    // Thresholds, when given, judge the missing modules instead.
    if (event.kind == WatchEventKind::PlannedMissing && (options_.warning || options_.critical)) {
      severity = kPluginOk;
    }
    // A change made on purpose is no problem, but said.
    const bool said =
        event.kind == WatchEventKind::PlannedMissing || event.kind == WatchEventKind::Changed;
    if (severity == kPluginOk && !said) continue;
    raise(severity);
    problems.push_back(EventText(event, options_.missing_after, language_));
  }
  if (!state_refused_.empty()) {
    raise(kPluginWarning);
    problems.push_back(state_refused_);
  }
  if (!journal_.Distrust().empty()) {
    raise(kPluginWarning);
    problems.push_back(Text(language_, Txt::WatchJournalUntrusted, journal_.Distrust()));
  }
  for (const ShortInterval& module : ShortIntervalsOf(site)) {
    raise(kPluginWarning);
    problems.push_back(ShortIntervalText(module, language_));
  }
  const std::vector<std::string> ntp_troubles = NtpTroubleTexts(ntp, language_);
  if (!ntp_troubles.empty()) raise(options_.ntp_critical ? kPluginCritical : kPluginWarning);
  problems.insert(problems.end(), ntp_troubles.begin(), ntp_troubles.end());
  const double count = static_cast<double>(missing);
  if (options_.warning && options_.warning->Alerts(count)) raise(kPluginWarning);
  if (options_.critical && options_.critical->Alerts(count)) raise(kPluginCritical);

  console_.out << "VORLANTH " << kPluginStatusWords[status] << " - " << site.Modules().size()
               << " modules, " << missing << " planned missing" << NtpStatusPart(ntp_troubles)
               << " | modules=" << site.Modules().size() << ";;;0 missing=" << missing << ";"
               << options_.warning_text << ";" << options_.critical_text << ";0\n";
  for (const std::string& problem : problems) console_.out << problem << '\n';
  console_.out << std::flush;
  return status;
}

bool WatchRun::WaitForNextRound(std::chrono::milliseconds gap) {
  // In slices, so that a signal ends the wait at once.
  const auto until = std::chrono::steady_clock::now() + gap;
  while (std::chrono::steady_clock::now() < until) {
    if (StopSignal(console_) != 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(100)));
  }
  return StopSignal(console_) == 0;
}

int WatchRun::Run() {
  if (!options_.plan_file.empty()) {
    plan_ = ReadCheckedPlan(console_, options_.plan_file);
    if (!plan_) return Nagios() ? NagiosUnknown(options_.plan_file) : kExitRejected;
  }
  if (!options_.state_file.empty()) ReadState();
  const TestPacing pacing = TestPacingFromEnvironment();
  const std::chrono::milliseconds gap = pacing.gap.value_or(std::chrono::seconds(options_.every));
  for (int round = 1;; ++round) {
    std::string failure;
    const std::string search_start = JournalTime(std::chrono::system_clock::now());
    const auto started = std::chrono::steady_clock::now();
    const std::optional<FoundSite> found = Search(failure);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const auto searched = std::chrono::system_clock::now();
    if (const int signal = StopSignal(console_); signal != 0) {
      SayError(console_, Text(language_, Txt::SearchInterrupted));
      return SignalStatus(signal);
    }
    if (!found) {
      SayError(console_, Text(language_, Txt::WatchRoundFailed, failure));
      metrics_.TakeFailedRound(took);
      WriteTextfile();
      if (Nagios()) return NagiosUnknown(Text(language_, Txt::WatchRoundFailed, failure));
      TellFailedRound(failure);
    } else {
      const FoundSite site = InScope(*found, options_.scope);
      if (!watch_ && !StartWatching(*found)) {
        return Nagios() ? NagiosUnknown(options_.plan_file) : kExitRejected;
      }
      ReadJournal();
      round_end_ = JournalTime(std::chrono::system_clock::now());
      const std::vector<WatchEvent> events = watch_->TakeRound(site);
      last_search_start_ = search_start;
      const NtpRound ntp = ProbeNtpServersOf(site);
      metrics_.TakeRound(*watch_, site.Modules().size(), events, searched, took);
      metrics_.TakeNtpRound(ntp);
      WriteTextfile();
      WriteState();
      if (Nagios()) return NagiosStatus(site, events, ntp);
      Tell(site, events, ntp);
    }
    if (options_.once) return found ? kExitDone : kExitSocketError;
    if (pacing.rounds && round >= *pacing.rounds) return kExitDone;
    if (!WaitForNextRound(gap)) {
      return SignalStatus(StopSignal(console_));
    }
  }
}

}  // namespace

int RunWatch(Console& console, const WatchOptions& options) {
  return WatchRun(console, options).Run();
}

}  // namespace vorlanth::cli
