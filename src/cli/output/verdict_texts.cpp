/*
 * Picks the text behind a verdict's outcome word by a chain of returns in which the first case
 * that fits wins.
 */
#include "cli/output/verdict_texts.h"

#include "cli/output/output.h"

namespace vorlanth::cli {

std::string VerdictDetail(const Verdict& verdict, Language language) {
  if (verdict.confirmed_without_reply) return Text(language, Txt::ConfirmedWithoutReply);
  if (!verdict.mismatches.empty()) {
    std::string mismatches = MismatchText(verdict.mismatches, language);
    // After a timeout the differing values are wrapped in a sentence of their own; other outcomes
    // show them bare.
    if (verdict.outcome != Outcome::Timeout) return mismatches;
    return Text(language, Txt::SearchAfterTimeout, mismatches);
  }
  if (verdict.outcome != Outcome::NotConfirmed) return {};
  if (verdict.answers_after == 0) return Text(language, Txt::NotSeenAfter);
  return Text(language, Txt::SeveralAfter, std::to_string(verdict.answers_after));
}

}  // namespace vorlanth::cli
