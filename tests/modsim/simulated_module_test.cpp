/*
 * Tests one simulated module without sockets: request datagrams go into Receive, and the returned
 * list of answer datagrams and the module's State are compared with what is expected. Requests are
 * built with the same protocol builders a requester uses, a configure starting from the module's
 * own reply frame. The first tests cover a well-behaved module, the next ones the misbehaviours a
 * Behaviour switches on, and the last ones the generated modules and the text descriptions that
 * fill a ModuleState and a Behaviour. Most tests start from KnownState, whose values also stand as
 * bytes and as text in the expectations, so they have to change together.
 */
#include "modsim/simulated_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "support/frame_builders.h"
#include "support/settings_builders.h"

namespace vorlanth::modsim {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using vorlanth::testing::Bytes;
using vorlanth::testing::FrameBytes;
using vorlanth::testing::NewSettings;

// Must differ from KnownState's id; the description test writes it out again as
// replyid=02-4d-53-00-99-99.
const MacAddress kOtherId = {0x02, 0x4D, 0x53, 0x00, 0x99, 0x99};

// Lets a table row give a Behaviour in one expression: the change is applied to a default one, so
// whatever the row does not set keeps its default.
template <typename Change>
Behaviour With(Change change) {
  Behaviour behaviour;
  change(behaviour);
  return behaviour;
}

// The id and the MAC differ on purpose, so a reply that mixes up the two fields fails. The
// interval 60000 needs both of its bytes, which makes their order visible.
ModuleState KnownState() {
  ModuleState state;
  state.id = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  state.mac = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
  const Bytes name = Utf8ToGbk("一号钟");
  // Only the six GBK bytes are written; the tests rely on the rest of the 64-byte field being
  // zero.
  std::copy(name.begin(), name.end(), state.name.begin());
  state.ip = {192, 168, 0, 200};
  state.mask = {255, 255, 255, 0};
  state.gateway = {192, 168, 0, 1};
  state.ntp = {192, 168, 0, 69};
  state.interval = 60000;
  return state;
}

// A search whose requester tag differs from the tool's, to see it copied.
Bytes SearchWithTag(const MacAddress& tag) {
  ModuleFrame request = BuildSearchRequest();
  request.WriteBytes(kRequesterTagOffset, tag);
  return FrameBytes(request);
}

Bytes Search() { return FrameBytes(BuildSearchRequest()); }

// Only the id is set in the record, as that is all a factory reset has to carry to reach its
// module.
Bytes Reset(const MacAddress& id) {
  ModuleFrame record;
  record.WriteBytes(kTargetMacOffset, id);
  return FrameBytes(BuildFactoryResetRequest(record));
}

// A configure request as the tool builds it from the module's last reply.
Bytes Configure(const SimulatedModule& module, const ModuleSettings& settings) {
  // The reply is taken straight from ReplyFrame and not by sending a search through Receive, so
  // building a request is not itself a request to the module. The target id comes from that reply,
  // so the choice of `module` decides whom the request addresses.
  return FrameBytes(
      BuildConfigureRequest(module.ReplyFrame(REPLY_SEARCH, BuildSearchRequest()), settings));
}

TEST(SimulatedModuleTest, SearchReplyCarriesStateAtTheFrameOffsets) {
  SimulatedModule module(KnownState());
  const MacAddress tag = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
  const auto answers = module.Receive(SearchWithTag(tag));
  ASSERT_THAT(answers, SizeIs(1));
  const Bytes& reply = answers[0];
  ASSERT_EQ(reply.size(), kFrameLength);

  // The numbers at the right are offsets, each the sum of the lengths before it: the name's 6
  // bytes at 68 end at 74, and 58 zeros fill its 64-byte field up to 132. The last 145 zeros from
  // 223 make up the 368 bytes of a frame. 60000 is 0xEA60, hence 0x60 before 0xEA.
  const Bytes expected = testing::Concat({
      testing::Ascii("CH9126_MODULE_V1.03"),  // 0: identification
      testing::Zeros(49),                     // 19
      Utf8ToGbk("一号钟"),                    // 68: name
      testing::Zeros(58),                     // 74: zero padding to 132
      testing::Zeros(8),                      // 132
      {0x84},                                 // 140: search reply
      {0x11, 0x22, 0x33, 0x44, 0x55, 0x66},   // 141: id
      {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6},   // 147: requester tag, copied
      testing::Zeros(12),                     // 153
      {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},   // 165: module MAC
      {192, 168, 0, 200},                     // 171: IP
      {255, 255, 255, 0},                     // 175: mask
      {192, 168, 0, 1},                       // 179: gateway
      testing::Zeros(34),                     // 183
      {192, 168, 0, 69},                      // 217: NTP server
      {0x60, 0xEA},                           // 221: interval 60000, low byte first
      testing::Zeros(145),                    // 223
  });
  EXPECT_EQ(reply, expected);
}

TEST(SimulatedModuleTest, IgnoresWhatIsNotARequestForIt) {
  Bytes no_identification = Search();
  no_identification[0] = 'X';
  Bytes unknown_command = Search();
  // 0x84 is the code of a search reply, so this frame is what another module would send; a module
  // must not answer it.
  unknown_command[kCommandOffset] = 0x84;
  Bytes short_search = Search();
  short_search.pop_back();
  Bytes long_search = Search();
  long_search.push_back(0);

  // Its id is not KnownState's, so a configure built from its reply is well formed but meant for
  // someone else.
  SimulatedModule other(GeneratedModule(1));
  const struct {
    const char* name;
    Bytes datagram;
  } cases[] = {
      {"search without identification", no_identification},
      {"a reply code", unknown_command},
      {"367-byte search", short_search},
      {"369-byte search", long_search},
      {"empty datagram", {}},
      {"configure for another id", Configure(other, NewSettings())},
      {"factory reset for another id", Reset(kOtherId)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new module for each case keeps a change of state in one from hiding or causing a failure
    // in the next.
    SimulatedModule module(KnownState());
    EXPECT_THAT(module.Receive(c.datagram), IsEmpty());
    EXPECT_EQ(module.State(), KnownState());
  }
}

TEST(SimulatedModuleTest, ConfigureTakesSettingsAndAnswersWithNewState) {
  SimulatedModule module(KnownState());
  // The request is built in full, from the old state, before Receive runs and changes the module.
  const auto answers = module.Receive(Configure(module, NewSettings()));
  ASSERT_THAT(answers, SizeIs(1));

  ModuleState expected = KnownState();
  // The id and the MAC stay as they were, since a configure sets neither. The name field is
  // cleared first because the new name replaces the whole field, with zeros after its last byte.
  expected.name.fill(0);
  const Bytes name = Utf8ToGbk("机房二号");
  std::copy(name.begin(), name.end(), expected.name.begin());
  expected.ip = {10, 9, 8, 7};
  expected.mask = {255, 0, 0, 0};
  expected.gateway = {10, 9, 0, 1};
  expected.ntp = {10, 9, 0, 2};
  expected.interval = 1234;
  EXPECT_EQ(module.State(), expected);

  // The reply is read back with the protocol's own readers: it must already show the new settings,
  // though still under the module's old id and MAC.
  const ModuleFrame reply = ModuleFrame::FromDatagram(answers[0]);
  EXPECT_EQ(ReplyCode(reply), REPLY_CONFIGURE);
  EXPECT_EQ(ModuleId(reply), KnownState().id);
  EXPECT_EQ(NameText(reply), "机房二号");
  EXPECT_EQ(IpText(reply), "10.9.8.7");
  EXPECT_EQ(ModuleMacText(reply), "0A:0B:0C:0D:0E:0F");
  EXPECT_EQ(IntervalText(reply), "1234");
}

TEST(SimulatedModuleTest, ConfigureKeepsAllSixtyFourNameBytes) {
  SimulatedModule module(KnownState());
  ModuleSettings settings = NewSettings();
  // A name that fills the field leaves no room for a zero byte at its end, so code that treats the
  // field as a terminated string would lose the last 'N' or run past it.
  settings.name = Bytes(kNameLength, 'N');
  module.Receive(Configure(module, settings));
  EXPECT_THAT(module.State().name, ::testing::Each(std::uint8_t{'N'}));
}

TEST(SimulatedModuleTest, FactoryResetRestoresStartingState) {
  SimulatedModule module(KnownState());
  module.Receive(Configure(module, NewSettings()));
  // Without this check the test would also pass for a module that ignored the configure, as there
  // would be nothing for the reset to restore.
  ASSERT_NE(module.State(), KnownState());

  const auto answers = module.Receive(Reset(KnownState().id));
  EXPECT_EQ(module.State(), KnownState());
  ASSERT_THAT(answers, SizeIs(1));
  // The expected frame is built after the reset, so the answer must carry the restored state and
  // not the configured one. The request matters only for its requester tag, which the reset has in
  // common with a search.
  EXPECT_EQ(answers[0], FrameBytes(module.ReplyFrame(REPLY_FACTORY_RESET, BuildSearchRequest())));
}

// Searches and resets alternate, so one shared count would show: the second search would be the
// third request in all and be answered, giving 0, 1, 1, 1 in place of 0, 0, 1, 1.
TEST(SimulatedModuleTest, AnswerFromCountsEachCommandApart) {
  Behaviour behaviour;
  behaviour.answer_from = 3;
  SimulatedModule module(KnownState(), behaviour);
  const Bytes reset = Reset(KnownState().id);
  std::vector<std::size_t> searches;
  std::vector<std::size_t> resets;
  for (int i = 0; i < 4; ++i) {
    searches.push_back(module.Receive(Search()).size());
    resets.push_back(module.Receive(reset).size());
  }
  EXPECT_THAT(searches, ElementsAre(0, 0, 1, 1));
  EXPECT_THAT(resets, ElementsAre(0, 0, 1, 1));
}

// A request that goes unanswered counts as never received: the first configure must not take
// effect in silence. The second one, with the very same bytes, is both answered and applied.
TEST(SimulatedModuleTest, IgnoredConfigureLeavesStateAlone) {
  Behaviour behaviour;
  behaviour.answer_from = 2;
  SimulatedModule module(KnownState(), behaviour);
  const Bytes configure = Configure(module, NewSettings());
  EXPECT_THAT(module.Receive(configure), IsEmpty());
  EXPECT_EQ(module.State(), KnownState());
  EXPECT_THAT(module.Receive(configure), SizeIs(1));
  EXPECT_NE(module.State(), KnownState());
}

TEST(SimulatedModuleTest, MisbehavioursShapeTheAnswer) {
  // ReplyFrame gives the plain reply; the misbehaviours are applied on top of it by Receive, so
  // one normal frame serves as the base of all the expectations.
  const Bytes normal =
      FrameBytes(SimulatedModule(KnownState()).ReplyFrame(REPLY_SEARCH, BuildSearchRequest()));
  Bytes padded = normal;
  // A reply length above the frame's 368 bytes keeps the frame whole and fills up behind it with
  // kPaddingByte.
  padded.resize(60000, kPaddingByte);

  const struct {
    const char* name;
    Behaviour behaviour;
    std::vector<Bytes> expected;
  } cases[] = {
      {"silent", With([](Behaviour& b) { b.silent = true; }), {}},
      {"twice", With([](Behaviour& b) { b.twice = true; }), {normal, normal}},
      {"empty", With([](Behaviour& b) { b.reply_length = 0; }), {Bytes{}}},
      {"short",
       With([](Behaviour& b) { b.reply_length = 100; }),
       {Bytes(normal.begin(), normal.begin() + 100)}},
      {"oversized", With([](Behaviour& b) { b.reply_length = 60000; }), {padded}},
  };
  // An empty reply and a silent module are different things: reply_length 0 gives one answer of no
  // bytes, silent gives no answer at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedModule module(KnownState(), c.behaviour);
    EXPECT_EQ(module.Receive(Search()), c.expected);
  }
}

TEST(SimulatedModuleTest, JunkIsAFrameWithoutReplyCode) {
  // Two flags at once, to see that they combine: the junk is sent twice, and both copies are
  // alike.
  SimulatedModule module(KnownState(), With([](Behaviour& b) {
                           b.junk = true;
                           b.twice = true;
                         }));
  const auto answers = module.Receive(Search());
  ASSERT_THAT(answers, SizeIs(2));
  EXPECT_EQ(answers[0], answers[1]);
  // Junk keeps the length of a real frame, so a receiver that checks the length alone would take
  // it; only the identification and the command byte give it away.
  ASSERT_EQ(answers[0].size(), kFrameLength);
  EXPECT_EQ(answers[0][kCommandOffset], kJunkCommandByte);
  EXPECT_NE(Bytes(answers[0].begin(), answers[0].begin() + 19), testing::Ascii(kIdentification));
}

// The reply has the configure code but tells the old IP address, so a requester can see from the
// answer itself that its settings were not taken.
TEST(SimulatedModuleTest, StubbornModuleAnswersAConfigureButKeepsItsSettings) {
  SimulatedModule module(KnownState(), With([](Behaviour& b) { b.stubborn = true; }));
  const auto answers = module.Receive(Configure(module, NewSettings()));
  ASSERT_THAT(answers, SizeIs(1));
  EXPECT_EQ(answers[0][kCommandOffset], REPLY_CONFIGURE);
  EXPECT_EQ(module.State(), KnownState());
  EXPECT_EQ(IpText(ModuleFrame::FromDatagram(answers[0])), "192.168.0.200");
}

TEST(SimulatedModuleTest, PretendingModuleRepliesWithTheNewSettingsButKeepsItsOwn) {
  SimulatedModule module(KnownState(), With([](Behaviour& b) { b.pretend = true; }));
  const auto answers = module.Receive(Configure(module, NewSettings()));
  ASSERT_THAT(answers, SizeIs(1));
  EXPECT_EQ(answers[0][kCommandOffset], REPLY_CONFIGURE);
  EXPECT_EQ(IpText(ModuleFrame::FromDatagram(answers[0])), "10.9.8.7");
  EXPECT_EQ(module.State(), KnownState());
  const auto searched = module.Receive(Search());
  ASSERT_THAT(searched, SizeIs(1));
  EXPECT_EQ(IpText(ModuleFrame::FromDatagram(searched[0])), "192.168.0.200");
}

TEST(SimulatedModuleTest, SearchOnlyModuleIgnoresConfigureAndFactoryReset) {
  SimulatedModule module(KnownState(), With([](Behaviour& b) { b.search_only = true; }));
  EXPECT_THAT(module.Receive(Configure(module, NewSettings())), IsEmpty());
  EXPECT_THAT(module.Receive(Reset(KnownState().id)), IsEmpty());
  EXPECT_EQ(module.State(), KnownState());
  // The search comes last to show that the module is still there and chose to ignore the other two
  // requests.
  EXPECT_THAT(module.Receive(Search()), SizeIs(1));
}

TEST(SimulatedModuleTest, ReplyIdStandsInConfigureAndResetRepliesOnly) {
  const Behaviour under_other_id = With([](Behaviour& b) { b.reply_id = kOtherId; });
  const Behaviour stubborn_under_other_id = With([](Behaviour& b) {
    b.reply_id = kOtherId;
    b.stubborn = true;
  });
  // Built from a module without any quirk, so it is addressed to KnownState's id, the one the
  // module under test listens to.
  const Bytes configure = Configure(SimulatedModule(KnownState()), NewSettings());
  // The module whose id the replies carry, addressed in its own right.
  ModuleState other_state = KnownState();
  other_state.id = kOtherId;
  const SimulatedModule other(other_state);

  // A reply id changes what the module says, not what it listens to: requests for its true id are
  // answered under kOtherId, and requests sent to kOtherId get no answer. A search keeps the true
  // id in its reply. The reset rows have `takes_settings` false because the module starts in its
  // factory state, so a reset changes nothing.
  const struct {
    const char* name;
    Behaviour behaviour;
    Bytes request;
    std::optional<std::uint8_t> code;  // nothing: no answer
    MacAddress id_in_reply;
    bool takes_settings;
  } cases[] = {
      {"search", under_other_id, Search(), REPLY_SEARCH, KnownState().id, false},
      {"configure", under_other_id, configure, REPLY_CONFIGURE, kOtherId, true},
      {"stubborn configure", stubborn_under_other_id, configure, REPLY_CONFIGURE, kOtherId, false},
      {"factory reset", under_other_id, Reset(KnownState().id), REPLY_FACTORY_RESET, kOtherId,
       false},
      {"configure for the reply id",
       under_other_id,
       Configure(other, NewSettings()),
       std::nullopt,
       {},
       false},
      {"factory reset for the reply id", under_other_id, Reset(kOtherId), std::nullopt, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedModule module(KnownState(), c.behaviour);
    const auto answers = module.Receive(c.request);
    // Checked before the answers, so that it also covers the rows without one: a request that gets
    // no answer must leave the state alone.
    EXPECT_EQ(module.State() != KnownState(), c.takes_settings);
    if (!c.code) {
      EXPECT_THAT(answers, IsEmpty());
      continue;
    }
    ASSERT_THAT(answers, SizeIs(1));
    const ModuleFrame reply = ModuleFrame::FromDatagram(answers[0]);
    EXPECT_EQ(ReplyCode(reply), *c.code);
    EXPECT_EQ(ModuleId(reply), c.id_in_reply);
    // The reply id replaces the id only; the MAC field still tells which module really answered.
    EXPECT_EQ(ModuleMacText(reply), "0A:0B:0C:0D:0E:0F");
    EXPECT_EQ(IpText(reply), c.takes_settings ? "10.9.8.7" : "192.168.0.200");
  }
}

TEST(SimulatedModuleTest, ModulesSharingAnIdEachAnswerWithTheirOwnMac) {
  ModuleState first = KnownState();
  ModuleState second = KnownState();
  second.mac = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10};
  // The modules live through all three cases, so the configure changes both and the reset then
  // restores both. Neither touches the id or the MAC, and those are all that is compared.
  std::vector<SimulatedModule> modules = {SimulatedModule(first), SimulatedModule(second)};
  const struct {
    const char* name;
    Bytes request;
    std::uint8_t code;
  } cases[] = {
      {"search", Search(), REPLY_SEARCH},
      {"configure", Configure(modules[0], NewSettings()), REPLY_CONFIGURE},
      {"factory reset", Reset(KnownState().id), REPLY_FACTORY_RESET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> macs;
    // A request for a shared id is not used up by the first module that takes it: each gets the
    // same datagram and adds one MAC, so the list also fails on a missing or a doubled answer.
    for (SimulatedModule& module : modules) {
      for (const Bytes& answer : module.Receive(c.request)) {
        const ModuleFrame reply = ModuleFrame::FromDatagram(answer);
        EXPECT_EQ(ReplyCode(reply), c.code);
        EXPECT_EQ(ModuleId(reply), KnownState().id);
        macs.push_back(ModuleMacText(reply));
      }
    }
    EXPECT_THAT(macs, ElementsAre("0A:0B:0C:0D:0E:0F", "0A:0B:0C:0D:0E:10"));
  }
}

// A set drops duplicates, so each one reaches the size 1000 only if no two modules share that
// value.
TEST(GeneratedModuleTest, AFullLanOfModulesIsDistinct) {
  std::set<MacAddress> ids;
  std::set<MacAddress> macs;
  std::set<Ipv4Address> ips;
  std::set<std::array<std::uint8_t, kNameLength>> names;
  // A large site: well past the window's 255.
  constexpr std::size_t kModules = 1000;
  for (int n = 1; n <= static_cast<int>(kModules); ++n) {
    const ModuleState state = GeneratedModule(n);
    ids.insert(state.id);
    macs.insert(state.mac);
    ips.insert(state.ip);
    names.insert(state.name);
  }
  EXPECT_EQ(ids.size(), kModules);
  EXPECT_EQ(macs.size(), kModules);
  EXPECT_EQ(ips.size(), kModules);
  EXPECT_EQ(names.size(), kModules);
  // An empty frame is enough as the request, since only the name is read from the reply.
  EXPECT_EQ(NameText(SimulatedModule(GeneratedModule(7)).ReplyFrame(REPLY_SEARCH, {})), "子钟7");
}

// The description is laid over a generated module, so the state equals KnownState only if each of
// its fields was read. Both separators are used, colons in the id and hyphens in the MAC and the
// reply id, and 60000 is the longest delay taken.
TEST(ModuleDescriptionTest, ReadsEveryKeyAndFlag) {
  ModuleState state = GeneratedModule(1);
  Behaviour behaviour;
  const auto error = ParseModuleDescription(
      "id=11:22:33:44:55:66,mac=0a-0b-0c-0d-0e-0f,name=一号钟,ip=192.168.0.200,"
      "mask=255.255.255.0,gateway=192.168.0.1,ntp=192.168.0.69,interval=60000,"
      "from=5,length=141,replyid=02-4d-53-00-99-99,delay=60000,source=127.0.0.7,"
      "silent,twice,junk,stubborn,pretend,searchonly",
      state, behaviour);
  // The parser returns an error text or nothing, so a false result means that the description was
  // accepted.
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(state, KnownState());
  EXPECT_EQ(behaviour.answer_from, 5);
  EXPECT_EQ(behaviour.reply_length, 141u);
  EXPECT_EQ(behaviour.reply_id, kOtherId);
  EXPECT_EQ(behaviour.delay, std::chrono::milliseconds(60000));
  EXPECT_EQ(behaviour.source, (Ipv4Address{127, 0, 0, 7}));
  EXPECT_TRUE(behaviour.silent);
  EXPECT_TRUE(behaviour.twice);
  EXPECT_TRUE(behaviour.junk);
  EXPECT_TRUE(behaviour.stubborn);
  EXPECT_TRUE(behaviour.pretend);
  EXPECT_TRUE(behaviour.search_only);
}

TEST(ModuleDescriptionTest, NameBytesAreGivenAsHexForNamesNoTextStandsFor) {
  ModuleState state = GeneratedModule(1);
  Behaviour behaviour;
  ASSERT_FALSE(ParseModuleDescription("namehex=41ff09422020", state, behaviour));
  // The six bytes come from twelve hex digits, and upper and lower case are both read. The seventh
  // byte must be zero: the old generated name may not show through behind a shorter one.
  EXPECT_THAT(std::vector<std::uint8_t>(state.name.begin(), state.name.begin() + 7),
              ElementsAre(0x41, 0xFF, 0x09, 0x42, 0x20, 0x20, 0x00));
  // 128 digits give 64 bytes, exactly the field; two digits more are among the rejected items
  // below.
  ASSERT_FALSE(
      ParseModuleDescription("namehex=" + std::string(2 * kNameLength, 'F'), state, behaviour));
  EXPECT_EQ(state.name.back(), 0xFF) << "the whole field, with no zero byte";
}

TEST(ModuleDescriptionTest, ALateModuleHoldsBackOnlyItsConfigureAndResetAnswers) {
  ModuleState state = GeneratedModule(1);
  Behaviour behaviour;
  ASSERT_FALSE(ParseModuleDescription("delay=100,late=3000", state, behaviour));
  const SimulatedModule module(state, behaviour);
  EXPECT_EQ(module.DelayOf(Search()), std::chrono::milliseconds(100));
  // `late` comes on top of `delay` and does not replace it: 100 + 3000 = 3100 ms for a configure
  // or a reset, while a search waits only the 100 ms.
  EXPECT_EQ(module.DelayOf(Configure(module, NewSettings())), std::chrono::milliseconds(3100));
  EXPECT_EQ(module.DelayOf(Reset(state.id)), std::chrono::milliseconds(3100));
}

// Keys that are not named keep the values passed in, so a description can be laid over a generated
// module and change only what it mentions.
TEST(ModuleDescriptionTest, LeavesUnnamedFieldsAsTheyWere) {
  ModuleState state = GeneratedModule(4);
  Behaviour behaviour;
  ASSERT_FALSE(ParseModuleDescription("ip=1.2.3.4", state, behaviour));
  ModuleState expected = GeneratedModule(4);
  expected.ip = {1, 2, 3, 4};
  EXPECT_EQ(state, expected);
  EXPECT_EQ(behaviour.answer_from, 1);
  EXPECT_FALSE(behaviour.reply_id);
  EXPECT_EQ(behaviour.delay, std::chrono::milliseconds(0));
  EXPECT_FALSE(behaviour.source);
}

TEST(ModuleDescriptionTest, RejectsMalformedItems) {
  // Many items are one step past a limit: 65536 no longer fits the two-byte interval, and 65508 is
  // one more than the largest UDP payload over IPv4. namehex=4100 is refused for its zero byte,
  // and a leading or trailing comma for the empty item it makes. The last name has only 49
  // characters but 33 + 16 * 2 = 65 GBK bytes, so the limit counts encoded bytes.
  const std::string cases[] = {
      "id=1122334455",
      "id=11223344556677",
      "id=11::22:33:44:55:66",
      "mac=GG2233445566",
      "ip=1.2.3",
      "ip=1.2.3.4.5",
      "ip=256.0.0.1",
      "ip=1..2.3",
      "mask=a.b.c.d",
      "interval=65536",
      "interval=-1",
      "from=0",
      "length=65508",
      "replyid=1122334455",
      "replyid=",
      "delay=60001",
      "delay=-1",
      "delay=1.5",
      "late=60001",
      "late=-1",
      "namehex=4",
      "namehex=4100",
      "namehex=4G",
      "namehex=" + std::string(2 * kNameLength + 2, 'F'),
      "source=1.2.3",
      "source=0.0.0.0",
      "source=224.0.0.1",
      "source=255.255.255.255",
      "colour=red",
      "loud",
      "ip=1.2.3.4,",
      ",ip=1.2.3.4",
      "name=" + std::string(65, 'x'),
      "name=" + std::string(33, 'x') + "钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟",  // 65 GBK bytes
  };
  for (const std::string& description : cases) {
    SCOPED_TRACE(description);
    // New for each case, so a value left behind by one rejected item cannot be blamed on the next.
    ModuleState state = GeneratedModule(1);
    Behaviour behaviour;
    EXPECT_TRUE(ParseModuleDescription(description, state, behaviour));
    EXPECT_EQ(state, GeneratedModule(1)) << "a rejected name must not be half stored";
    EXPECT_FALSE(behaviour.reply_id || behaviour.source);
    EXPECT_EQ(behaviour.delay, std::chrono::milliseconds(0));
    EXPECT_EQ(behaviour.late, std::chrono::milliseconds(0));
  }
}

}  // namespace
}  // namespace vorlanth::modsim
