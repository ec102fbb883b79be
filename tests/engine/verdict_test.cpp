// Whether a configured module counts as changed: its reply and its answer to
// the search after the configure, held against the plan; and whether the
// search after a factory reset confirms it.
#include "engine/verdict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;
using vorlanth::testing::Ascii;
using vorlanth::testing::Bytes;
using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;

// One origin serves for all answers, so no case turns on where a datagram came from.
constexpr DatagramOrigin kSender{0x0A000001, 50000};

// A `length` below kFrameLength makes a module whose answer was cut short. It must not exceed the
// size of the datagram built, since first() requires that many bytes to be there.
FoundModule Found(const ModuleReply& reply, std::size_t length = kFrameLength) {
  const Bytes datagram = reply.Datagram();
  return {ModuleFrame::FromDatagram(std::span(datagram).first(length)), length, kSender};
}

JobResult Answered(const ModuleReply& reply, std::size_t length = kFrameLength) {
  const FoundModule found = Found(reply, length);
  return {JobEnd::Answered, TargetedReply{found.answer, length, kSender}};
}

// A search's site from its answers, each of the given length.
FoundSite SiteOf(const std::vector<std::pair<ModuleReply, std::size_t>>& answers) {
  FoundSite site;
  for (const auto& [answer, length] : answers) {
    ModuleReply reply = answer;
    // The states passed in may still carry the code of a configure or reset reply. The code is set
    // on a copy, so that they enter the site as answers to a search and the caller's state stays
    // as it was.
    reply.code = REPLY_SEARCH;
    const Bytes datagram = reply.Datagram();
    site.Take(std::span(datagram).first(length), kSender);
  }
  return site;
}

TEST(VerdictTest, ChangedOnlyWhenReplyAndTheSearchAfterItShowThePlan) {
  const ModuleReply before = NumberedModule(1);
  PlannedSettings planned;
  // Only the IP address is planned. Every other value is expected to stay as it is in `before`,
  // which is what makes `other_name` below a mismatch too.
  planned.ip = Ipv4Address{10, 9, 0, 1};
  ModuleReply planned_state = before;
  planned_state.ip = {10, 9, 0, 1};
  planned_state.code = REPLY_CONFIGURE;
  ModuleReply wrong_ip = planned_state;
  wrong_ip.ip = {10, 9, 0, 2};
  ModuleReply other_name = planned_state;
  other_name.name = {'X'};
  ModuleReply twin = before;
  // The twin keeps the same ID but has another module MAC, so a search that hears both has two
  // answers under one ID and cannot confirm either.
  twin.module_mac[0] = 0x42;

  // Took the change but not the IP address, as its answer after shows.
  ModuleReply other_ip_kept = planned_state;
  other_ip_kept.ip = before.ip;
  // Two values are off against what is wanted: the IP address is still the old one, and the
  // interval is one nobody planned. This sets it apart from `shows_old`, where the module simply
  // did not change.
  other_ip_kept.interval = 700;
  const FoundSite confirms = SiteOf({{planned_state, kFrameLength}});
  const FoundSite shows_other = SiteOf({{other_ip_kept, kFrameLength}});
  const FoundSite shows_old = SiteOf({{before, kFrameLength}});
  const FoundSite empty;
  const JobResult kNoReply{JobEnd::TimedOut, std::nullopt};
  const FoundSite shared = SiteOf({{planned_state, kFrameLength}, {twin, kFrameLength}});
  // Searches the run was stopped in, or stopped before.
  FoundSite stopped_empty;
  stopped_empty.MarkCutShort();
  FoundSite stopped_confirms = confirms;
  stopped_confirms.MarkCutShort();

  const struct {
    const char* name;
    JobResult result;
    // Null when no search was asked for, which is not the same as an empty site, where a search
    // was made and the module did not answer.
    const FoundSite* after;
    Outcome outcome;
    // Old values in the search count as a mismatch after a right reply (1), but not when there was
    // no reply (0), where they only show that nothing was taken. Without a reply, values that are
    // neither old nor planned do count, as the 2 for `shows_other` shows.
    std::size_t mismatches;
    // Stays 1 when there was no search, so that 0 stands for a search that did not hear the module
    // and 2 for an ID that two modules answered under.
    std::size_t answers_after;
    // True only where the search alone showed the plan. The default lets the other rows leave it
    // out.
    bool without_reply = false;
  } cases[] = {
      {"reply and search agree", Answered(planned_state), &confirms, Outcome::Changed, 0, 1},
      // Only a search would show whether the module kept what it replied.
      {"right reply, no search asked for", Answered(planned_state), nullptr,
       Outcome::SentNotConfirmed, 0, 1},
      {"planned value not taken", Answered(wrong_ip), &confirms, Outcome::ReplyDiffers, 1, 1},
      {"a value that was to stay changed", Answered(other_name), &confirms, Outcome::ReplyDiffers,
       1, 1},
      {"a short reply shows nothing past its end", Answered(planned_state, 200), &confirms,
       Outcome::ReplyDiffers, 2, 1},
      {"right reply, old values in the search", Answered(planned_state), &shows_old,
       Outcome::NotConfirmed, 1, 1},
      {"right reply, not in the search", Answered(planned_state), &empty, Outcome::NotConfirmed, 0,
       0},
      {"right reply, two modules under the ID", Answered(planned_state), &shared,
       Outcome::NotConfirmed, 0, 2},
      // The search is the module's own word: a reply that came too late, or
      // was lost, leaves it to say what the module holds.
      {"no reply, the search shows the plan", kNoReply, &confirms, Outcome::Changed, 0, 1, true},
      {"no reply, the search shows the old values", kNoReply, &shows_old, Outcome::Timeout, 0, 1},
      {"no reply, the search shows other values", kNoReply, &shows_other, Outcome::Timeout, 2, 1},
      {"no reply, not in the search", kNoReply, &empty, Outcome::Timeout, 0, 0},
      {"no reply, two modules under the ID", kNoReply, &shared, Outcome::Timeout, 0, 2},
      {"no reply, no search asked for", kNoReply, nullptr, Outcome::Timeout, 0, 1},
      {"stopped", {JobEnd::Interrupted, std::nullopt}, &empty, Outcome::Interrupted, 0, 0},
      // Stopped before it could answer the search after: still in flight.
      {"no reply, stopped before the search heard it", kNoReply, &stopped_empty,
       Outcome::Interrupted, 0, 0},
      {"no reply, the stopped search shows the plan", kNoReply, &stopped_confirms, Outcome::Changed,
       0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The module as found before is needed besides the plan, because it supplies the wanted value
    // of every setting the plan leaves alone.
    const Verdict verdict = JudgeConfigure(Found(before), planned, c.result, c.after);
    EXPECT_EQ(verdict.outcome, c.outcome);
    EXPECT_EQ(verdict.mismatches.size(), c.mismatches);
    EXPECT_EQ(verdict.answers_after, c.answers_after);
    EXPECT_EQ(verdict.confirmed_without_reply, c.without_reply);
    // What is shown as after is always what the module last sent.
    if (c.after != nullptr && c.answers_after == 1) {
      const ModuleValueTexts shown = ValuesOf(c.after->Modules().front().answer);
      ASSERT_TRUE(verdict.after);
      EXPECT_EQ(verdict.after->ip, shown.ip);
      EXPECT_EQ(verdict.after->interval, shown.interval);
    }
    // In these rows there is no reply and the site is empty, so the answer from before the
    // configure is all there is to show.
    if (c.outcome == Outcome::Interrupted) {
      ASSERT_TRUE(verdict.after) << "its answer before, the last it sent";
      EXPECT_EQ(verdict.after->ip, ValuesOf(Found(before).answer).ip);
    }
  }
}

TEST(VerdictTest, TheMismatchesNameBothSidesAndWhetherTheValueWasPlanned) {
  const ModuleReply before = NumberedModule(3);
  PlannedSettings planned;
  planned.ip = Ipv4Address{10, 0, 0, 3};
  ModuleReply reply = before;
  reply.code = REPLY_CONFIGURE;
  reply.ip = {10, 2, 0, 3};
  reply.interval = 600;
  const Verdict verdict = JudgeConfigure(Found(before), planned, Answered(reply), nullptr);
  ASSERT_EQ(verdict.outcome, Outcome::ReplyDiffers);
  // ElementsAre also fixes the order, the IP address before the interval. The interval was not
  // planned, so its wanted value is the 60000 the module had before, and `planned` is false.
  EXPECT_THAT(
      verdict.mismatches,
      ElementsAre(
          AllOf(Field(&Mismatch::field, SettingField::Ip), Field(&Mismatch::planned, true),
                Field(&Mismatch::wanted, "10.0.0.3"), Field(&Mismatch::reported, "10.2.0.3")),
          AllOf(Field(&Mismatch::field, SettingField::Interval), Field(&Mismatch::planned, false),
                Field(&Mismatch::wanted, "60000"), Field(&Mismatch::reported, "600"))));
  ASSERT_TRUE(verdict.after);
  EXPECT_EQ(verdict.after->ip, "10.2.0.3") << "what the module reported, not what was planned";

  // The reply is cut where the interval would begin, so that value is absent. It still counts as a
  // mismatch, reported as empty text instead of a number read from beyond the end.
  const Verdict short_reply =
      JudgeConfigure(Found(before), planned, Answered(reply, kIntervalOffset), nullptr);
  EXPECT_EQ(short_reply.mismatches.back().reported, "") << "an interval it did not send";
  EXPECT_EQ(short_reply.after->interval, "");
  // With nothing planned, no reply and no search, there is nothing to compare, so the list must be
  // empty.
  EXPECT_THAT(
      JudgeConfigure(Found(before), {}, {JobEnd::TimedOut, std::nullopt}, nullptr).mismatches,
      IsEmpty());
}

TEST(VerdictTest, AResetIsConfirmedOnlyByTheModulesWholeAnswerAsItsReplyShowed) {
  const ModuleReply before = NumberedModule(1);
  // The module as its factory reset left it, by its reply.
  ModuleReply reset = before;
  reset.name = Ascii("DEFAULT");
  reset.ip = {192, 168, 1, 200};
  reset.interval = 6000;
  ModuleReply reply = reset;
  reply.code = REPLY_FACTORY_RESET;
  ModuleReply other_interval = reset;
  other_interval.interval = 600;
  ModuleReply other_module_mac = reset;
  // It has the right ID but another module MAC, so it must not be taken for the module that was
  // reset.
  other_module_mac.module_mac[0] = 0x42;
  // Module 2 sits on the address the reset gave module 1 and is the one to be reported as sharing
  // it. Module 3 keeps its own address and must not be listed.
  ModuleReply same_address = NumberedModule(2);
  same_address.ip = reset.ip;
  ModuleReply other_address = NumberedModule(3);

  using State = ResetVerdict::State;
  // An answer cut before the interval counts as not seen again, not as one that differs. The last
  // row cuts the neighbour's answer just after its IP address: the address did arrive whole, yet
  // the module is still not listed as sharing it.
  const struct {
    const char* name;
    FoundSite after;
    State state;
    std::vector<MacAddress> sharing;
  } cases[] = {
      {"not in the search", SiteOf({}), State::NotSeenAgain, {}},
      {"only another module MAC under its ID",
       SiteOf({{other_module_mac, kFrameLength}}),
       State::NotSeenAgain,
       {}},
      {"only a short answer", SiteOf({{reset, kIntervalOffset}}), State::NotSeenAgain, {}},
      {"its answer shows another interval",
       SiteOf({{other_interval, kFrameLength}}),
       State::AnswerDiffers,
       {}},
      {"its answer shows what it replied", SiteOf({{reset, kFrameLength}}), State::Confirmed, {}},
      {"confirmed, another module on its address",
       SiteOf({{other_address, kFrameLength}, {reset, kFrameLength}, {same_address, kFrameLength}}),
       State::Confirmed,
       {same_address.id}},
      {"a short answer on its address is not counted",
       SiteOf({{reset, kFrameLength}, {same_address, kIpOffset + kAddressLength}}),
       State::Confirmed,
       {}},
  };
  const FoundModule module = Found(before);
  // The reply is taken out into a local of its own, because the JobResult it comes from is gone at
  // the end of this statement.
  const TargetedReply reset_reply = *Answered(reply).reply;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ResetVerdict verdict = JudgeReset(module, reset_reply, c.after);
    EXPECT_EQ(verdict.state, c.state);
    std::vector<MacAddress> sharing;
    // The verdict refers to the other modules by pointer, so their IDs are collected to compare
    // them by value.
    for (const FoundModule* other : verdict.sharing_address) sharing.push_back(other->ModuleId());
    EXPECT_EQ(sharing, c.sharing);
    // `now` is set only on confirmation. It stays null even when the module did answer but showed
    // other values.
    if (c.state != State::Confirmed) {
      EXPECT_EQ(verdict.now, nullptr);
      continue;
    }
    ASSERT_NE(verdict.now, nullptr);
    EXPECT_EQ(verdict.now->ModuleId(), before.id);
    // The address must be the one the reset left, not the one in `before`, so `now` comes from the
    // search after it.
    EXPECT_EQ(AddressAt(verdict.now->answer, kIpOffset), reset.ip);
  }
}

}  // namespace
}  // namespace vorlanth
