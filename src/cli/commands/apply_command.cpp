// vorlanth-cli apply: every module of a plan file, checked before anything
// is sent, configured concurrently, confirmed by a search, reported.
#include <map>
#include <memory>
#include <set>

#include "cli/commands/audit_gate.h"
#include "cli/commands/change_journal.h"
#include "cli/commands/command_support.h"
#include "cli/output/output.h"
#include "cli/output/output_file.h"
#include "cli/output/report.h"
#include "cli/output/report_file.h"
#include "cli/output/resolution_texts.h"
#include "cli/output/verdict_texts.h"
#include "cli/plan/checked_plan.h"
#include "cli/plan/file_io.h"
#include "engine/address_order.h"
#include "engine/module_id.h"
#include "engine/ordered_exchanges.h"
#include "engine/plan_lines.h"
#include "engine/settings.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

// One plan line on its way through the run. Its report row is made only
// when it is written, from the line, its module and what became of it: a
// plan of many lines keeps no texts that can be made again.
struct PlannedLine {
  // What the row's _after columns show.
  enum class After : std::uint8_t {
    Nothing,
    AsBefore,  // what the search found: nothing was sent
    Reported,  // what the module reported, in `reported`
  };

  const PlanEntry* entry = nullptr;
  const ResolvedLine* resolved = nullptr;
  Outcome outcome = Outcome::NotFound;
  After after = After::Nothing;
  bool has_job = false;  // it has an exchange: it is to be configured
  // The free address a swap sent it to (a dry run's: would send it to).
  std::optional<std::uint32_t> via;
  std::unique_ptr<ModuleValueTexts> reported;
  std::string detail;

  // The module the line names, when one was found for it (whole or short).
  const FoundModule* Module() const { return resolved->resolution.module; }
  void Reports(ModuleValueTexts values) {
    after = After::Reported;
    reported = std::make_unique<ModuleValueTexts>(std::move(values));
  }
};

// The ID a line's messages and row name it by: its module's, or as the
// plan wrote it when no one module was found.
std::string IdOf(const PlannedLine& line) {
  const FoundModule* module = line.Module();
  return module != nullptr ? ModuleIdText(module->ModuleId()) : EntryName(*line.entry);
}

// What the line's terminal line says after its outcome; a dry run's, what
// would change, is made here, so that a long plan keeps no such texts.
std::string DetailOf(const PlannedLine& line, Language language) {
  if (line.outcome != Outcome::WouldChange) return line.detail;
  const FoundModule& module = *line.Module();
  std::string detail =
      ChangeText(ValuesOf(module.answer, module.length),
                 ValuesOf(BuildConfigureRequest(module.answer, *line.resolved->settings)),
                 line.resolved->differences, language);
  if (line.via) {
    detail += "; " + Text(language, Txt::WouldGoVia, DottedAddressText(AddressOfNumber(*line.via)));
  }
  return detail;
}

ReportRow RowOf(const PlannedLine& line, Language language) {
  ReportRow row;
  row.id = IdOf(line);
  row.outcome = line.outcome;
  row.planned = TextsOf(line.entry->planned);
  if (const std::string* kept = line.entry->NameKeptAsPlanned()) row.planned.name = *kept;
  const FoundModule* module = line.Module();
  if (module != nullptr) row.before = ValuesOf(module->answer, module->length);
  switch (line.after) {
    case PlannedLine::After::Nothing:
      break;
    case PlannedLine::After::AsBefore:
      row.after = row.before;
      break;
    case PlannedLine::After::Reported:
      row.after = *line.reported;
      break;
  }
  if (line.via) row.temporary_ip = DottedAddressText(AddressOfNumber(*line.via));
  if (line.outcome != Outcome::Changed && line.outcome != Outcome::Unchanged) {
    row.reason = DetailOf(line, language);
  }
  return row;
}

// "sent the temporary address 10.0.255.254 on its way to 10.0.0.2; ...".
std::string MaySitOnText(std::uint32_t via, const ModuleSettings& planned, Language language) {
  return Text(language, Txt::MaySitOnVia, DottedAddressText(AddressOfNumber(via)),
              DottedAddressText(planned.ip));
}

class ApplyRun {
 public:
  ApplyRun(Console& console, const ApplyOptions& options)
      : console_(console),
        options_(options),
        language_(console.language),
        journal_(options.journal_file, "apply") {}

  int Run();

 private:
  // The exit status when the run ends with reading its plan: rejected, or
  // a report with nothing to run again.
  std::optional<int> ReadAndCheckPlan();
  bool OpenReport();
  // Finds each line's module; false when two lines name one module, or a
  // line's id and mac two.
  bool ResolveLines();
  // False, said, when `entry` gives a mac that is not `module`'s.
  bool IdAndMacAgree(const PlanLine& entry, const FoundModule& module);
  // The checks of what the plan would cause; false when they refuse it.
  bool AuditChanges();
  // Takes the moves that may not be made in this run out of the exchanges:
  // their lines are not started.
  void HoldMoves();
  // The order in which modules take their new addresses, once the moves
  // that must wait are held; false when modules
  // swap addresses and there is no free one to do it through.
  bool OrderMoves();
  // What became of a line whose exchange was never sent.
  void JudgeNotStarted(PlannedLine& line, const TargetedJob& job, const OrderedResult& ordered);
  // Writes the lines settled so far that are not yet written, in plan
  // order, and says them; false when the report could not take them. They
  // are on disk when it returns: it is called before anything is sent and
  // once the exchanges have ended, so that a run killed outright leaves a
  // partial report of every module settled before.
  bool Settle(const std::vector<PlannedLine*>& lines);
  // Says that the report could not be written and writes no more to it.
  void ReportFailed(const std::string& error);
  // Stopped before the search ended: nothing was sent, every line is
  // reported not started.
  int StoppedDuringSearch();
  // Writes the rows of the exchanges about to be sent ahead of them; false
  // when they cannot be, and then nothing more may be sent.
  bool WriteAhead(const std::vector<StartingExchange>& exchanges);
  // Writes every row settled into a new report, when rows written ahead
  // stand in the one written so far.
  void WriteAnew();
  void RunExchanges();
  void JudgeExchanges();
  int Finish();

  std::string Located(int line) const {
    return options_.plan_file + ":" + std::to_string(line) + ": ";
  }

  Console& console_;
  const ApplyOptions& options_;
  const Language language_;
  Plan plan_;
  ReportFile report_;
  ChangeJournal journal_;
  std::unique_ptr<Session> session_;
  FoundSite site_;
  std::vector<ResolvedLine> resolved_;
  std::vector<PlannedLine> lines_;
  std::vector<TargetedJob> jobs_;
  std::vector<PlannedLine*> job_lines_;
  std::vector<PlannedLine*> settled_;  // in the order they were settled
  std::vector<bool> written_ahead_;    // by job
  AddressOrder order_;
  std::vector<OrderedResult> results_;
  std::optional<FoundSite> verification_;
  ApplyTally tally_;
  std::size_t not_started_ = 0;
  std::optional<SocketError> socket_error_;
  bool report_failed_ = false;
  // The module that may hold any address, when --move-despite-missing let
  // the moves go ahead all the same.
  std::string moved_despite_;
  // Set once nothing more is sent: a report then lost to a reader that
  // went away (a closed pipe) changes no outcome.
  bool work_done_ = false;
  bool report_lost_ = false;  // a row that counts was not written
};

std::optional<int> ApplyRun::ReadAndCheckPlan() {
  auto plan = options_.retry ? ReadCheckedReport(console_, options_.plan_file)
                             : ReadCheckedPlan(console_, options_.plan_file);
  if (!plan) return kExitRejected;
  plan_ = std::move(*plan);
  if (!options_.retry) return std::nullopt;
  if (plan_.entries.empty()) {
    console_.Say(Text(language_, Txt::NothingToRetry, options_.plan_file));
    return kExitDone;
  }
  console_.Say(Text(language_, Txt::RetryingLines, options_.plan_file,
                    std::to_string(plan_.entries.size()), std::to_string(plan_.rows_done)));
  return std::nullopt;
}

bool ApplyRun::OpenReport() {
  if (options_.report_file.empty()) return true;
  if (SameFile(options_.report_file, options_.plan_file)) {
    // A report run again stays the record of the lines it does not run.
    SayError(console_, Text(language_, options_.retry ? Txt::ReportIsRetried : Txt::ReportIsPlan,
                            options_.report_file));
    return false;
  }
  // Opened, and its header written, before anything is sent: a run whose
  // report cannot be written would change modules without a record.
  return report_.Open(console_, options_.report_file);
}

bool ApplyRun::ResolveLines() {
  resolved_ = ResolvePlan(LinesOf(plan_), site_);
  lines_.reserve(resolved_.size());
  bool unique = true;
  for (std::size_t i = 0; i < resolved_.size(); ++i) {
    const ResolvedLine& resolved = resolved_[i];
    const PlanEntry& entry = plan_.entries[i];
    PlannedLine& line = lines_.emplace_back();
    line.entry = &entry;
    line.resolved = &resolved;
    const Resolution& resolution = resolved.resolution;
    const FoundModule* module = resolution.module;
    switch (resolution.state) {
      case Resolution::State::NotFound:
        line.outcome = Outcome::NotFound;
        continue;
      case Resolution::State::Ambiguous:
        line.outcome = Outcome::Ambiguous;
        line.detail = AmbiguityText(resolution, language_);
        continue;
      case Resolution::State::Incomplete:
      case Resolution::State::Found:
        break;
    }
    if (!options_.scope.Contains(*module)) {
      line.outcome = Outcome::LeftOut;
      line.detail = Text(language_, Txt::OutsideScope);
      continue;
    }
    SayIfChangedDuringSearch(console_, *module);
    if (!IdAndMacAgree(entry, *module)) unique = false;
    if (resolved.same_module_as != 0) {
      console_.Say(Located(entry.line) + Text(language_, Txt::SameModuleTwice, IdOf(line),
                                              std::to_string(resolved.same_module_as)));
      unique = false;
    }
    if (resolution.state == Resolution::State::Incomplete) {
      line.outcome = Outcome::Incomplete;
      line.detail = Text(language_, Txt::IncompleteAnswer, std::to_string(module->length));
    } else if (!resolved.settings) {
      line.outcome = Outcome::Unchanged;
      line.after = PlannedLine::After::AsBefore;
    } else {
      if (options_.dry_run) {
        // Its detail, what would change, is made with its row.
        line.outcome = Outcome::WouldChange;
        line.after = PlannedLine::After::AsBefore;
      }
      line.has_job = true;
      jobs_.push_back({module, resolved.settings});
      job_lines_.push_back(&line);
    }
  }
  return unique;
}

bool ApplyRun::IdAndMacAgree(const PlanLine& entry, const FoundModule& module) {
  const auto disagreement = IdAndMacDisagreement(entry, module, site_);
  if (!disagreement) return true;
  console_.Say(Located(entry.line) + DisagreementText(*disagreement, language_));
  return false;
}

bool ApplyRun::AuditChanges() {
  const std::vector<PlannedModule> changes = PlannedChanges(resolved_);
  if (changes.empty()) return true;
  return PassesAudit(console_, changes, site_,
                     [this](const AuditFinding& finding, const std::string& text) {
                       console_.Say(Located(finding.line) + text);
                     });
}

void ApplyRun::HoldMoves() {
  std::string unknown_name;
  if (const ResolvedLine* unknown = FirstOfUnknownAddress(resolved_)) {
    const FoundModule* module = unknown->resolution.module;
    unknown_name =
        module != nullptr ? ModuleIdText(module->ModuleId()) : EntryName(*unknown->entry);
    if (options_.move_despite_missing) moved_despite_ = unknown_name;
  }
  std::vector<AddressMove> moves;
  std::vector<const FoundModule*> moved;
  for (const TargetedJob& job : jobs_) {
    moves.push_back(MoveOf(*job.module, *job.settings));
    moved.push_back(job.module);
  }
  const auto held =
      HeldMoves(moves, moved, site_, !unknown_name.empty() && !options_.move_despite_missing);
  std::vector<TargetedJob> going;
  std::vector<PlannedLine*> going_lines;
  std::size_t job = 0;
  for (PlannedLine& line : lines_) {
    if (!line.has_job) continue;
    const std::optional<MoveHold>& hold = held[job];
    if (!hold) {
      going.push_back(jobs_[job++]);
      going_lines.push_back(&line);
      continue;
    }
    const std::string planned_ip = DottedAddressText(jobs_[job++].settings->ip);
    line.has_job = false;
    line.outcome = Outcome::NotStarted;
    line.after = PlannedLine::After::Nothing;
    line.detail =
        hold->holder != nullptr
            ? Text(language_, Txt::WaitedFor, planned_ip, ModuleIdText(hold->holder->ModuleId()))
            : Text(language_, Txt::HeldForUnknownAddress, planned_ip, unknown_name);
  }
  jobs_ = std::move(going);
  job_lines_ = std::move(going_lines);
}

bool ApplyRun::OrderMoves() {
  HoldMoves();
  std::vector<AddressMove> moves;
  std::vector<ModuleSettings> planned;
  for (const TargetedJob& job : jobs_) {
    moves.push_back(MoveOf(*job.module, *job.settings));
    planned.push_back(*job.settings);
  }
  order_ = OrderAddressMoves(moves, TakenAddresses(site_, planned, PcAddresses(console_)));
  if (!order_.no_free_address) {
    if (options_.dry_run) {
      for (const OrderedExchange& exchange : order_.exchanges) {
        if (exchange.via) job_lines_[exchange.move]->via = exchange.via;
      }
    }
    return true;
  }
  SayError(console_, Text(language_, Txt::NoFreeAddress,
                          ModuleIdText(jobs_[*order_.no_free_address].module->ModuleId())));
  return false;
}

void ApplyRun::ReportFailed(const std::string& error) {
  report_failed_ = true;
  if (work_done_ && !report_.WritesBeside()) {
    SayError(console_, Text(language_, Txt::CannotWrite, options_.report_file, error));
    return;
  }
  report_lost_ = true;
  SayError(console_, Text(language_, Txt::WriteFailedStopped, options_.report_file, error));
}

bool ApplyRun::Settle(const std::vector<PlannedLine*>& lines) {
  for (PlannedLine* line : lines) {
    settled_.push_back(line);
    const ReportRow row = RowOf(*line, language_);
    tally_.Count(row.outcome);
    std::string said = row.id + ": " + OutcomeText(row.outcome, language_);
    const std::string detail = DetailOf(*line, language_);
    if (!detail.empty()) said += ": " + detail;
    console_.Say(said);
    // Rows written ahead are no outcome: every row goes anew into a new
    // file then (WriteAnew), and the record keeps them till it is in place.
    if (report_.IsOpen() && !report_failed_ && !report_.WroteAhead()) {
      std::string error;
      if (!report_.Write(row, error)) ReportFailed(error);
    }
  }
  if (report_.IsOpen() && !report_failed_) {
    std::string error;
    if (!report_.Flush(error)) ReportFailed(error);
  }
  return !report_failed_;
}

bool ApplyRun::WriteAhead(const std::vector<StartingExchange>& exchanges) {
  if (!report_.IsOpen()) return true;
  if (report_failed_) return false;
  std::vector<ReportRow> rows;
  for (const StartingExchange& exchange : exchanges) {
    if (written_ahead_[exchange.job]) continue;
    written_ahead_[exchange.job] = true;
    const PlannedLine& line = *job_lines_[exchange.job];
    ReportRow& row = rows.emplace_back(RowOf(line, language_));
    row.outcome = Outcome::Interrupted;
    row.after.reset();
    row.reason = Text(language_, Txt::SentOutcomeUnknown);
    if (exchange.via) {
      row.temporary_ip = DottedAddressText(AddressOfNumber(*exchange.via));
      row.reason += "; " + MaySitOnText(*exchange.via, *jobs_[exchange.job].settings, language_);
    }
  }
  std::string error;
  if (report_.WriteAhead(rows, error)) return true;
  ReportFailed(error);
  return false;
}

void ApplyRun::WriteAnew() {
  if (!report_.WroteAhead() || report_failed_) return;
  std::string error;
  if (!report_.StartOver(error)) {
    ReportFailed(error);
    return;
  }
  for (const PlannedLine* line : settled_) {
    if (!report_.Write(RowOf(*line, language_), error)) {
      ReportFailed(error);
      return;
    }
  }
  if (!report_.Flush(error)) ReportFailed(error);
}

void ApplyRun::RunExchanges() {
  written_ahead_.assign(jobs_.size(), false);
  const std::size_t total = jobs_.size();
  const auto progress = [this, total](std::size_t started, std::size_t ended) {
    const std::size_t current = std::min(started, total);
    console_.Status(Text(language_, Txt::ConfigureProgress, std::to_string(current),
                         std::to_string(total), std::to_string(ended)) +
                    (current > 0 ? ": " + IdOf(*job_lines_[current - 1]) : ""));
  };
  try {
    RunOrderedExchanges(
        *session_, jobs_, order_, static_cast<std::size_t>(options_.jobs), results_, progress,
        [this](const std::vector<StartingExchange>& exchanges) { return WriteAhead(exchanges); });
  } catch (const SocketError& error) {
    socket_error_ = error;
  }
  console_.Status({});
  if (!options_.verify || socket_error_ || session_->Interrupted()) return;

  std::set<MacAddress> awaited;
  for (const TargetedJob& job : jobs_) awaited.insert(job.module->ModuleId());
  try {
    verification_ = SearchSite(
        *session_, AllAnsweredWhole(std::move(awaited), [this](std::size_t seen, std::size_t all) {
          console_.Status(
              Text(language_, Txt::ConfirmProgress, std::to_string(seen), std::to_string(all)));
        }));
  } catch (const SocketError& error) {
    socket_error_ = error;
  }
  console_.Status({});
}

void ApplyRun::JudgeExchanges() {
  std::vector<PlannedLine*> settled;
  for (std::size_t i = 0; i < job_lines_.size(); ++i) {
    PlannedLine& line = *job_lines_[i];
    const JobResult& result = results_[i].result;
    if (result.end == JobEnd::NotStarted) {
      JudgeNotStarted(line, jobs_[i], results_[i]);
      // Sent to a free address on the way, and held there.
      if (line.reported) {
        journal_.Add(*jobs_[i].module, line.entry->planned, *line.reported, line.outcome);
      }
      settled.push_back(&line);
      continue;
    }
    // A run stopped before its confirming search has seen nothing yet.
    static const FoundSite kNothingSeen;
    static const FoundSite kStoppedBeforeSeeing = [] {
      FoundSite site;
      site.MarkCutShort();
      return site;
    }();
    const FoundSite* confirming = nullptr;
    if (options_.verify) {
      confirming = verification_             ? &*verification_
                   : session_->Interrupted() ? &kStoppedBeforeSeeing
                                             : &kNothingSeen;
    }
    const Verdict verdict =
        JudgeConfigure(*jobs_[i].module, line.entry->planned, result, confirming);
    line.outcome = verdict.outcome;
    journal_.Add(*jobs_[i].module, line.entry->planned, verdict.after, verdict.outcome);
    if (verdict.after) line.Reports(*verdict.after);
    line.detail = VerdictDetail(verdict, language_);
    const bool stopped = session_->Interrupted() || socket_error_;
    if (stopped && verdict.outcome == Outcome::NotConfirmed && verdict.answers_after == 0) {
      line.detail = Text(language_, Txt::StoppedBeforeConfirming);
    }
    line.via = results_[i].via;
    if (line.via && verdict.outcome != Outcome::Changed &&
        verdict.outcome != Outcome::SentNotConfirmed) {
      const std::string where = MaySitOnText(*line.via, *jobs_[i].settings, language_);
      line.detail = line.detail.empty() ? where : line.detail + "; " + where;
    }
    if (verdict.outcome == Outcome::Changed || verdict.outcome == Outcome::SentNotConfirmed) {
      const FoundModule& module = *jobs_[i].module;
      const std::string change = ChangeText(ValuesOf(module.answer, module.length), *line.reported,
                                            line.resolved->differences, language_);
      line.detail = line.detail.empty() ? change : change + "; " + line.detail;
    }
    settled.push_back(&line);
  }
  work_done_ = true;
  journal_.Write(console_);
  Settle(settled);
  WriteAnew();
}

void ApplyRun::JudgeNotStarted(PlannedLine& line, const TargetedJob& job,
                               const OrderedResult& ordered) {
  line.outcome = Outcome::NotStarted;
  line.via = ordered.via;
  if (!ordered.waited_for) {
    ++not_started_;
    line.detail = Text(language_, Txt::StoppedBeforeSent);
    return;
  }
  const std::string planned_ip = DottedAddressText(job.settings->ip);
  const std::string other = ModuleIdText(jobs_[*ordered.waited_for].module->ModuleId());
  if (ordered.via && ordered.result.reply) {
    const TargetedReply& reply = *ordered.result.reply;
    line.Reports(ValuesOf(reply.frame, reply.length));
    line.detail = Text(language_, Txt::WaitedForFromThere,
                       DottedAddressText(AddressOfNumber(*ordered.via)), planned_ip, other);
    return;
  }
  line.detail = Text(language_, Txt::WaitedFor, planned_ip, other);
}

int ApplyRun::StoppedDuringSearch() {
  // No line is held against a search cut short: each names no module.
  resolved_.assign(plan_.entries.size(), ResolvedLine{});
  std::vector<PlannedLine*> lines;
  lines_.reserve(plan_.entries.size());
  for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
    PlannedLine& line = lines_.emplace_back();
    line.entry = &plan_.entries[i];
    line.resolved = &resolved_[i];
    line.outcome = Outcome::NotStarted;
    line.detail = Text(language_, Txt::StoppedBeforeSent);
    lines.push_back(&line);
  }
  not_started_ = lines.size();
  Settle(lines);
  return Finish();
}

int ApplyRun::Finish() {
  if (report_.IsOpen() && !report_failed_ && !report_.Commit(console_)) {
    report_failed_ = true;
    report_lost_ = true;
  }
  const int signal = StopSignal(console_);
  if (signal != 0)
    SayError(console_, Text(language_, Txt::InterruptedBy, std::to_string(not_started_)));
  console_.Say(Text(language_, options_.dry_run ? Txt::DryRunSummary : Txt::Summary,
                    std::to_string(tally_.changed), std::to_string(tally_.unchanged),
                    std::to_string(tally_.failed)) +
               (tally_.left_out > 0
                    ? Text(language_, Txt::SummaryLeftOut, std::to_string(tally_.left_out))
                    : ""));
  if (!options_.dry_run && !options_.verify && tally_.changed > 0) {
    console_.Say(Text(language_, Txt::NotVerified));
  }
  if (!moved_despite_.empty()) {
    console_.Say(Text(
        language_,
        options_.dry_run ? Txt::WouldMoveDespiteUnknownAddress : Txt::MovedDespiteUnknownAddress,
        moved_despite_));
  }
  if (socket_error_) throw *socket_error_;
  if (signal != 0) return SignalStatus(signal);
  return report_lost_ || tally_.failed > 0 ? kExitSomeFailed : kExitDone;
}

int ApplyRun::Run() {
  if (const auto status = ReadAndCheckPlan()) return *status;
  if (!OpenReport()) return kExitRejected;
  session_ = OpenSession(console_);
  {
    // Held for the search only: a long plan's index of lines goes with it.
    NothingToChangeTest nothing_to_change(LinesOf(plan_),
                                          [this](std::size_t line, const FoundModule& module) {
                                            return PlannedFor(plan_.entries[line], module);
                                          });
    site_ = SearchWithProgress(*session_, console_, std::ref(nothing_to_change));
  }
  if (StopSignal(console_) != 0) return StoppedDuringSearch();
  if (!SettleNamesOrRefuse(console_, options_.plan_file, plan_, site_) || !ResolveLines() ||
      !AuditChanges() || !OrderMoves()) {
    report_.Discard();
    return kExitRejected;
  }

  work_done_ = options_.dry_run;
  std::vector<PlannedLine*> settled_now;
  for (PlannedLine& line : lines_) {
    if (!line.has_job || options_.dry_run) settled_now.push_back(&line);
  }
  if (!Settle(settled_now)) {
    // Stopped before the first module is sent.
    report_.Discard();
    return Finish();
  }
  if (!options_.dry_run) {
    RunExchanges();
    JudgeExchanges();
  }
  return Finish();
}

}  // namespace

int RunApply(Console& console, const ApplyOptions& options) {
  ApplyRun run(console, options);
  return run.Run();
}

}  // namespace vorlanth::cli
