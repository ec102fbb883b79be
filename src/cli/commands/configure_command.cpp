// vorlanth-cli configure and reset: one module, named by its ID or its
// module MAC.
#include "cli/commands/audit_gate.h"
#include "cli/commands/change_journal.h"
#include "cli/commands/command_support.h"
#include "cli/output/output.h"
#include "cli/output/report.h"
#include "cli/output/resolution_texts.h"
#include "cli/output/verdict_texts.h"
#include "engine/exchange_pool.h"
#include "engine/module_id.h"
#include "engine/settings.h"
#include "engine/verdict.h"
#include "protocol/text_forms.h"

namespace vorlanth::cli {
namespace {

// The module `text` names, after a whole search, so that a second module
// answering under the same ID is seen; nothing (said why) when it cannot
// be sent anything. `site` keeps what the search found.
const FoundModule* FindTarget(Console& console, Session& session, const std::string& text,
                              const MacAddress& key, FoundSite& site) {
  // The null test lets the search run its full length. The result goes into the caller's `site`
  // because the module returned at the end is one of those it holds: keep `site` alive and
  // unassigned for as long as that pointer is used.
  site = SearchWithProgress(session, console, nullptr);
  // A search cut short may have missed the module, or a second one under the same ID, so nothing
  // is concluded from it. No message is given here; NoTargetStatus() turns the signal into the
  // exit status.
  if (StopSignal(console) != 0) return nullptr;
  const Resolution resolution = Resolve(site, key, key);
  if (!ReportResolution(console, text, resolution)) return nullptr;
  SayIfChangedDuringSearch(console, *resolution.module);
  if (resolution.by_module_mac) {
    console.Say(Text(console.language, Txt::MatchedByMac, ModuleIdText(key),
                     ModuleIdText(resolution.module->ModuleId())));
  }
  return resolution.module;
}

// Both commands call this before they open a session, so an ID that cannot be parsed is refused
// without a search.
std::optional<MacAddress> ModuleKey(Console& console, const std::string& text) {
  const auto key = ParseModuleId(text);
  if (!key) SayError(console, QuotedValue(text) + ": " + Text(console.language, Txt::BadId));
  return key;
}

// The option that gave `field` and the value given: "--ip '10.0.0'".
std::string GivenOption(const SettingTexts& texts, SettingField field) {
  // Stays empty when the field was given no text, which would read as the option followed by an
  // empty quoted value.
  std::string value;
  ForEachSetting(texts, [&](SettingField each, const std::optional<std::string>& text) {
    if (each == field && text) value = *text;
  });
  return Concatenated({"--", FieldName(field), " ", QuotedValue(value)});
}

// The report's word for how a factory reset came out, for its journal line.
Outcome ResetOutcome(bool replied, bool stopped, ResetVerdict::State state) {
  // The stop is looked at first, because a stopped search proves nothing about the module. With a
  // reply already in hand the reset is NotConfirmed rather than Interrupted: the module did
  // answer, and only the check after it is incomplete. `state` counts only when there was a reply
  // and no stop.
  if (stopped) return replied ? Outcome::NotConfirmed : Outcome::Interrupted;
  if (!replied) return Outcome::Timeout;
  return state == ResetVerdict::State::Confirmed ? Outcome::Changed : Outcome::NotConfirmed;
}

// Exit status of a run that found no module to send to.
int NoTargetStatus(const Console& console) {
  // FindTarget() returns null both for a stop and for a module it could not settle on; the signal
  // tells the two apart. SIGINT, number 2, gives kExitSignalBase + 2.
  const int signal = StopSignal(console);
  return signal != 0 ? SignalStatus(signal) : kExitSomeFailed;
}

}  // namespace

// Goes from checks that need no network, through a search and the audit, to one exchange, an
// optional second search and the verdict. Everything that can refuse the request comes before the
// exchange, so a kExitRejected from here means that no settings were sent.
int RunConfigure(Console& console, const ConfigureOptions& options) {
  const Language language = console.language;
  const auto key = ModuleKey(console, options.id);
  if (!key) return kExitRejected;
  const SettingTextsVerdict check = CheckSettingTexts(options.settings, kCommandLineCheckRules);
  if (check.rejection) {
    SayError(console, GivenOption(options.settings, check.rejection->field) + ": " +
                          Text(language, MessageOf(check.rejection->problem)));
    return kExitRejected;
  }
  // Warnings are only told; the run goes on with the settings as given.
  for (const SettingWarning& warning : check.warnings) {
    SayError(console, GivenOption(options.settings, warning.field) + ": " +
                          Text(language, MessageOf(warning.problem)));
  }
  const PlannedSettings& planned = check.planned;
  if (std::none_of(kSettingFields.begin(), kSettingFields.end(),
                   [&](SettingField field) { return planned.Plans(field); })) {
    SayError(console, Text(language, Txt::NothingToSet));
    return kExitRejected;
  }

  auto session = OpenSession(console);
  FoundSite site;
  const FoundModule* module = FindTarget(console, *session, options.id, *key, site);
  if (module == nullptr) return NoTargetStatus(console);
  const std::string id = ModuleIdText(module->ModuleId());
  // Taken from the first search's answer, before anything is sent: this is the "before" side of
  // the comparison printed at the end.
  const ModuleValueTexts before = ValuesOf(module->answer, module->length);
  // The same path as a plan's line: what differs, the audit, the exchange.
  const PlanLine entry{
      .line = 0, .id = module->ModuleId(), .mac = std::nullopt, .planned = planned};
  // FindTarget() has already settled which module is meant, so the resolution is filled in by hand
  // instead of being looked up again.
  Resolution found;
  found.state = Resolution::State::Found;
  found.module = module;
  const ResolvedLine line = ResolveEntry(entry, std::move(found));
  // No settings to send means that the module already holds every planned value. That counts as
  // success, with no exchange and no journal line.
  if (!line.settings) {
    console.out << SettingsComparison(before, &before, language);
    console.Say(id + ": " + Text(language, Txt::OutcomeUnchanged));
    return kExitDone;
  }
  // The audit is given the whole site, not just this module, which is another reason why the first
  // search must not end early.
  if (!PassesAudit(
          console, PlannedChanges({line}), site,
          [&console](const AuditFinding&, const std::string& text) { SayError(console, text); })) {
    return kExitRejected;
  }

  std::vector<JobResult> results;
  // One job goes in, run one at a time, and its result is the one read by front().
  RunTargetedExchanges(*session, {{.module = module, .settings = line.settings}}, 1, results);
  const JobResult& result = results.front();
  std::optional<FoundSite> verification;
  // A timeout is verified too: the module may have taken the settings although its reply never
  // arrived. The search can end once this one module has answered, unlike the first, which had to
  // look for others under the same ID.
  if (options.verify && result.end != JobEnd::Interrupted) {
    verification = SearchWithProgress(*session, console, AllAnsweredWhole({module->ModuleId()}));
  }
  // A null verification tells the judge that no second search was made, either because verifying
  // is off or because the exchange was interrupted.
  const Verdict verdict =
      JudgeConfigure(*module, planned, result, verification ? &*verification : nullptr);
  // A job that was not started leaves no journal line. Timeouts and interruptions do leave one,
  // with the outcome judged above.
  if (result.end != JobEnd::NotStarted) {
    ChangeJournal journal(options.journal_file, "configure");
    journal.Add(*module, planned, verdict.after, verdict.outcome);
    journal.Write(console);
  }
  console.out << SettingsComparison(before, verdict.after ? &*verdict.after : nullptr, language);
  const std::string detail = VerdictDetail(verdict, language);
  switch (verdict.outcome) {
    case Outcome::Changed:
    // Both outcomes exit with kExitDone, so the exit status alone does not tell a confirmed change
    // from one that was sent but not confirmed.
    case Outcome::SentNotConfirmed:
      console.Say(id + ": " + Text(language, Txt::Configured) +
                  (detail.empty() ? "" : ": " + detail));
      if (!options.verify) console.Say(id + ": " + Text(language, Txt::NotVerified));
      return kExitDone;
    case Outcome::Timeout:
      SayError(console, id + ": " + Text(language, Txt::ConfigureTimeout) +
                            (detail.empty() ? "" : ": " + detail));
      return kExitSomeFailed;
    case Outcome::ReplyDiffers:
      SayError(console, id + ": " + Text(language, Txt::ReplyDiffers, detail));
      return kExitSomeFailed;
    case Outcome::Interrupted:
      SayError(console, id + ": " + Text(language, Txt::OutcomeInterrupted));
      return SignalStatus(StopSignal(console));
    default:
      break;
  }
  SayError(console, id + ": " + Text(language, Txt::OutcomeNotConfirmed) + ": " + detail);
  // A stop during the verifying search ends up here when the change could not be confirmed; the
  // signal's status then takes precedence over the plain failure.
  return StopSignal(console) != 0 ? SignalStatus(StopSignal(console)) : kExitSomeFailed;
}

// Shows the reply, makes the whole search after the reset and says what it
// confirms and, when the module now shares its address with another, that
// too. A reset that got no reply in time is judged by that search as well:
// a reply that comes while it runs is the module's word, as one in time.
int ConfirmReset(Console& console, Session& session, const FoundModule& module,
                 const JobResult& result, ChangeJournal& journal) {
  const Language language = console.language;
  const std::string id = ModuleIdText(module.ModuleId());
  const auto show = [&](const TargetedReply& reply) {
    console.out << SettingsList(ValuesOf(reply.frame, reply.length), language);
  };
  if (result.reply) show(*result.reply);
  // Filled in by the receiver passed to the search below, so it has to be declared before that
  // search and outlive it. The receiver is passed only when there was no reply in time; otherwise
  // `late` stays empty.
  std::optional<TargetedReply> late;
  const FoundSite after = SearchWithProgress(
      session, console, nullptr, result.reply ? nullptr : CatchLateResetReply(module, late));
  if (late) show(*late);
  // Points into `result` or `late`, the reply in time coming first. From here on both kinds are
  // judged alike, and null means that neither came.
  const TargetedReply* reply = result.reply ? &*result.reply : late ? &*late : nullptr;
  const ResetVerdict verdict =
      reply != nullptr ? JudgeReset(module, *reply, after) : ResetVerdict{};
  // Read once, so that the journal's outcome, the message and the exit status agree even if a
  // signal arrives between them.
  const int signal = StopSignal(console);
  journal.Add(module, std::nullopt,
              verdict.now != nullptr
                  ? std::optional(ValuesOf(verdict.now->answer, verdict.now->length))
                  : std::nullopt,
              ResetOutcome(reply != nullptr, signal != 0, verdict.state));
  // Written before the first return below, so that stopped, silent and unconfirmed resets are
  // journalled as well as confirmed ones.
  journal.Write(console);
  if (signal != 0) {
    SayError(console, id + ": " +
                          (reply != nullptr ? OutcomeText(Outcome::NotConfirmed, language) + ": " +
                                                  Text(language, Txt::StoppedBeforeConfirming)
                                            : Text(language, Txt::OutcomeInterrupted)));
    return SignalStatus(signal);
  }
  // Tested after the stop: only a search that was not interrupted can show that the module stayed
  // silent.
  if (reply == nullptr) {
    SayError(console, id + ": " + Text(language, Txt::ResetTimeout));
    return kExitSomeFailed;
  }
  if (late) console.Say(id + ": " + Text(language, Txt::ResetReplyLate));
  if (verdict.state != ResetVerdict::State::Confirmed) {
    const Txt why = verdict.state == ResetVerdict::State::NotSeenAgain ? Txt::NotSeenAfterReset
                                                                       : Txt::ResetAnswerDiffers;
    SayError(console,
             id + ": " + OutcomeText(Outcome::NotConfirmed, language) + ": " + Text(language, why));
    return kExitSomeFailed;
  }
  // A shared address is reported once for each other module but does not change the exit status,
  // since the reset itself was confirmed.
  for (const FoundModule* other : verdict.sharing_address) {
    SayError(console, Text(language, Txt::SharesAddressAfterReset, id,
                           DottedAddressText(verdict.now->answer, kIpOffset),
                           ModuleIdText(other->ModuleId())));
  }
  console.Say(id + ": " + Text(language, Txt::ResetDone));
  return kExitDone;
}

int RunFactoryReset(Console& console, const ResetOptions& options) {
  const std::string& text = options.id;
  const Language language = console.language;
  const auto key = ModuleKey(console, text);
  if (!key) return kExitRejected;
  auto session = OpenSession(console);
  FoundSite site;
  const FoundModule* module = FindTarget(console, *session, text, *key, site);
  if (module == nullptr) return NoTargetStatus(console);
  const std::string id = ModuleIdText(module->ModuleId());

  std::vector<JobResult> results;
  // A job without settings is a factory reset; RunConfigure() always passes settings in the same
  // place.
  RunTargetedExchanges(*session, {{.module = module, .settings = std::nullopt}}, 1, results);
  const JobResult& result = results.front();
  ChangeJournal journal(options.journal_file, "reset");
  switch (result.end) {
    case JobEnd::Answered:
    // A timeout still goes on to the confirming search, which can pick up a late reply.
    case JobEnd::TimedOut:
      return ConfirmReset(console, *session, *module, result, journal);
    case JobEnd::Interrupted:
      // The request may already have gone out, so the interruption is journalled, with no values
      // for afterwards. A job that was not started skips this and shares only the message and
      // status below.
      journal.Add(*module, std::nullopt, std::nullopt, Outcome::Interrupted);
      journal.Write(console);
      break;
    case JobEnd::NotStarted:
      break;
  }
  SayError(console, id + ": " + Text(language, Txt::OutcomeInterrupted));
  return SignalStatus(StopSignal(console));
}

}  // namespace vorlanth::cli
