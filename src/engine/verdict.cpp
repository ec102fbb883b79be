#include "engine/verdict.h"

#include <algorithm>

namespace vorlanth {
namespace {

// The module's answer to the search after the configure is its own word on
// what it holds, whether or not its reply came.
void JudgeWithoutReply(const FoundModule& before, const PlannedSettings& planned,
                       const FoundModule* seen_after, Verdict& verdict) {
  verdict.outcome = Outcome::Timeout;
  if (seen_after == nullptr) return;
  auto mismatches = Mismatches(before.answer, planned, seen_after->answer, seen_after->length);
  if (mismatches.empty()) {
    verdict.outcome = Outcome::Changed;
    verdict.confirmed_without_reply = true;
    return;
  }
  // A module that shows what it held before simply did not take the request.
  if (SettingsShown(seen_after->answer, seen_after->length) !=
      SettingsShown(before.answer, before.length)) {
    verdict.mismatches = std::move(mismatches);
  }
}

}  // namespace

Verdict JudgeConfigure(const FoundModule& before, const PlannedSettings& planned,
                       const JobResult& result, const FoundSite* verification) {
  Verdict verdict;
  const FoundModule* seen_after = nullptr;
  if (verification != nullptr) {
    const auto answers = verification->WithId(before.ModuleId());
    verdict.answers_after = answers.size();
    if (answers.size() == 1) seen_after = answers.front();
  }
  if (seen_after != nullptr) {
    verdict.after = ValuesOf(seen_after->answer, seen_after->length);
  } else if (result.reply) {
    verdict.after = ValuesOf(result.reply->frame, result.reply->length);
  }

  const auto interrupted = [&] {
    verdict.outcome = Outcome::Interrupted;
    if (!verdict.after) verdict.after = ValuesOf(before.answer, before.length);
    return verdict;
  };
  switch (result.end) {
    case JobEnd::NotStarted:
    case JobEnd::Interrupted:
      return interrupted();
    case JobEnd::TimedOut:
      if (seen_after == nullptr && verification != nullptr && verification->CutShort()) {
        return interrupted();
      }
      JudgeWithoutReply(before, planned, seen_after, verdict);
      return verdict;
    case JobEnd::Answered:
      break;
  }
  verdict.mismatches =
      Mismatches(before.answer, planned, result.reply->frame, result.reply->length);
  if (!verdict.mismatches.empty()) {
    verdict.outcome = Outcome::ReplyDiffers;
    return verdict;
  }
  if (verification == nullptr) {
    verdict.outcome = Outcome::SentNotConfirmed;
    return verdict;
  }
  if (seen_after == nullptr) {
    verdict.outcome = Outcome::NotConfirmed;
    return verdict;
  }
  verdict.mismatches = Mismatches(before.answer, planned, seen_after->answer, seen_after->length);
  verdict.outcome = verdict.mismatches.empty() ? Outcome::Changed : Outcome::NotConfirmed;
  return verdict;
}

ResetVerdict JudgeReset(const FoundModule& module, const TargetedReply& reply,
                        const FoundSite& after) {
  ResetVerdict verdict;
  const FoundModule* now = nullptr;
  for (const FoundModule* found : after.WithId(module.ModuleId())) {
    if (found->Complete() && MatchesModuleMac(module, found->answer.Bytes())) now = found;
  }
  if (now == nullptr) return verdict;
  const ModuleValueTexts replied = ValuesOf(reply.frame, reply.length);
  const ModuleValueTexts shown = ValuesOf(now->answer);
  if (!std::all_of(kSettingFields.begin(), kSettingFields.end(),
                   [&](SettingField field) { return shown.Of(field) == replied.Of(field); })) {
    verdict.state = ResetVerdict::State::AnswerDiffers;
    return verdict;
  }
  verdict.state = ResetVerdict::State::Confirmed;
  verdict.now = now;
  const Ipv4Address address = AddressAt(now->answer, kIpOffset);
  for (const FoundModule& other : after.Modules()) {
    if (&other != now && other.Complete() && AddressAt(other.answer, kIpOffset) == address) {
      verdict.sharing_address.push_back(&other);
    }
  }
  return verdict;
}

}  // namespace vorlanth
