/*
 * Runs the configure, factory reset and exit commands against scripted dialogs and a fake link. A
 * command asks for confirmation first and then looks at the selected row; configure goes on to
 * check the boxes and may ask further warnings before the controller sends a request. The tests
 * compare the exact dialogs shown, in order, with what went out on the link and the mode the
 * controller ended in. Most start from a finished search, which selects module 1 and fills the
 * boxes from its record, so texts a test wants in the boxes must be set after it.
 */
#include "ui/module_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "support/settings_builders.h"
#include "support/ui_fakes.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"
#include "ui/record_texts.h"

namespace vorlanth::ui {
namespace {

using ::testing::ElementsAre;
using testing::FrameBytes;
using ::testing::IsEmpty;
using testing::NumberedModule;

// A view whose settings boxes are filled from the table, as the window's are.
class BoxFillingView : public testing::RecordingView {
 public:
  // Keeps references only, so the table and the boxes must outlive the view.
  BoxFillingView(const DeviceTable& table, testing::FakeBoxes& boxes)
      : table_(table), boxes_(boxes) {}
  void FillSettings(int row) override {
    // The base class still records the call; the boxes then take the row's texts, replacing
    // whatever was typed.
    RecordingView::FillSettings(row);
    boxes_.texts = BoxTextsOf(table_.Row(row));
  }

 private:
  const DeviceTable& table_;
  testing::FakeBoxes& boxes_;
};

const BoxTexts kTypedBoxes = testing::TypedBoxes();

class ModuleCommandsTest : public ::testing::Test {
 public:
  // The two commands are public because the tables below take their addresses as
  // &ModuleCommandsTest::Configure. From a test's derived class, C++ doesn't allow that for
  // protected members.
  void Configure() { RunConfigureCommand(table, controller, dialogs, boxes, pc); }
  void FactoryReset() { RunFactoryResetCommand(table, controller, dialogs); }

 protected:
  void SetUp() override { boxes.texts = kTypedBoxes; }

  // A finished search that found `count` modules, module 1 selected.
  void FindModules(int count) {
    // Eleven ticks are enough for the search to end by itself, which the mode check confirms. The
    // search's own requests and view calls are then thrown away, so that a test sees just what its
    // command causes.
    controller.StartSearch();
    for (int n = 1; n <= count; ++n) controller.OnDatagram(NumberedModule(n).Datagram());
    for (int tick = 0; tick < 11; ++tick) controller.OnTick();
    ASSERT_EQ(controller.Mode(), ExchangeMode::Idle);
    link.sent.clear();
    view.Take();
  }
  DeviceTable table;
  testing::FakeBoxes boxes;
  // The PC holds 10.0.0.77 on an adapter of the modules' subnet.
  std::vector<LocalAddress> pc = {{"eth0", 0x0A00004D}};
  // The order of these members matters: the view refers to the table and the boxes, and the
  // controller to the table, view, link and timer, so each is built after what it uses.
  BoxFillingView view{table, boxes};
  testing::FakeLink link;
  testing::FakeTimer timer;
  ExchangeController controller{table, view, link, timer};
  testing::ScriptedDialogs dialogs;
};

TEST_F(ModuleCommandsTest, ConfigureAnsweredNoStopsSilently) {
  FindModules(1);
  dialogs.answers = {ConfirmAnswer::No};
  Configure();
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？"));
  EXPECT_THAT(link.sent, IsEmpty());
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
}

// Yes and Closed both let a confirmation through, so both reach the selection check. No search has
// run, so no row is selected, and the link must not even be opened.
TEST_F(ModuleCommandsTest, CommandsWithoutSelectionAskFirstThenSayNothingIsSelected) {
  const struct {
    const char* name;
    ConfirmAnswer answer;
    void (ModuleCommandsTest::*command)();
    const char* question;
  } cases[] = {
      {"configure, Yes", ConfirmAnswer::Yes, &ModuleCommandsTest::Configure,
       "警告:配置参数设置请谨慎!是否继续？"},
      {"configure, closed", ConfirmAnswer::Closed, &ModuleCommandsTest::Configure,
       "警告:配置参数设置请谨慎!是否继续？"},
      {"factory reset, Yes", ConfirmAnswer::Yes, &ModuleCommandsTest::FactoryReset,
       "警告:恢复出厂设置请谨慎!是否继续？"},
      {"factory reset, closed", ConfirmAnswer::Closed, &ModuleCommandsTest::FactoryReset,
       "警告:恢复出厂设置请谨慎!是否继续？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    // One answer is enough, since the second dialog only informs.
    dialogs.answers = {c.answer};
    (this->*c.command)();
    EXPECT_THAT(dialogs.shown,
                ElementsAre(std::string("confirm:") + c.question, "inform:未选中设备！"));
    EXPECT_THAT(link.sent, IsEmpty());
    EXPECT_EQ(link.open_calls, 0);
  }
}

TEST_F(ModuleCommandsTest, EachRejectedBoxIsToldAloneAndNothingIsSent) {
  // One box is spoiled per case and the rest are put back to valid texts, so the message must name
  // that box. The long name fails on its encoded size: 40 characters of two GBK bytes each make
  // 80, over the limit of 64. The trailing dot and the trailing space show that the whole text
  // must fit the format, not just its start.
  const struct {
    const char* name;
    std::string BoxTexts::*box;
    const char* text;
    const char* message;
  } cases[] = {
      {"IP", &BoxTexts::ip, "192.168.0.1.", "IP地址输入错误！"},
      {"mask", &BoxTexts::mask, "255.255.255", "子网掩码输入错误！"},
      {"gateway", &BoxTexts::gateway, "-1.0.0.1", "默认网关输入错误！"},
      {"NTP server", &BoxTexts::ntp, "", "NTP服务器地址输入错误！"},
      {"interval", &BoxTexts::interval, "600 ", "轮训间隔输入错误！"},
      {"name GBK cannot hold", &BoxTexts::name, "Straße 5 ☺", "模块名含有GBK无法表示的字符"},
      {"name of 80 GBK bytes", &BoxTexts::name,
       "钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟钟",
       "模块名超过64字节（GBK编码）"},
  };
  FindModules(1);
  // A copy to compare with after the command, as a rejected box must leave the module's record
  // untouched.
  const ModuleFrame record_before = table.Row(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.texts = kTypedBoxes;
    boxes.texts.*c.box = c.text;
    dialogs.shown.clear();
    // No answer is scripted in this test, and the fake dialogs then let the confirmation pass.
    Configure();
    EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？",
                                           std::string("inform:") + c.message));
    EXPECT_THAT(link.sent, IsEmpty());
    EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
    EXPECT_EQ(table.Row(1), record_before);
  }
}

TEST_F(ModuleCommandsTest, ConfigureAnsweredYesOrClosedSendsTheBoxesToTheSelectedModule) {
  for (const ConfirmAnswer answer : {ConfirmAnswer::Yes, ConfirmAnswer::Closed}) {
    SCOPED_TRACE(answer == ConfirmAnswer::Yes ? "Yes" : "closed");
    // Searches again in each round, because the round before left the controller in Configure
    // mode. The typed texts go in afterwards, since the search fills the boxes with module 1's
    // values.
    FindModules(2);
    boxes.texts = kTypedBoxes;
    dialogs.answers = {answer};
    Configure();
    EXPECT_EQ(controller.Mode(), ExchangeMode::Configure);
    ASSERT_EQ(link.sent.size(), 1u);
    // The expected request is built from the same typed texts, so a command that sent the module's
    // old values instead would fail the comparison.
    const SettingsFromBoxes expected = CheckBoxTexts(kTypedBoxes);
    EXPECT_EQ(link.sent[0].bytes,
              FrameBytes(BuildConfigureRequest(NumberedModule(1).Frame(), *expected.settings)));
    EXPECT_EQ(link.sent[0].port, kModulePort);
  }
}

// Module 1 is selected; module 3 holds 10.0.0.3.
TEST_F(ModuleCommandsTest, AnIpAddressAnotherModuleHoldsIsSentOnlyAfterYesToAWarning) {
  const char* const warning =
      "warn:警告:IP地址10.0.0.3已被列表中的另一模块使用（MOD3，MAC 0A:0B:0C:0D:00:03）!是否继续？";
  // Closing the window counts differently in the two dialogs: a closed confirmation goes on, a
  // closed warning stops. With one answer scripted for two questions, the warning falls back to
  // its default, No. In the own-address case no duplicate is reported, but the typed gateway is
  // that same address, so another warning comes up. A malformed box ends the command before any
  // warning is asked.
  const struct {
    const char* name;
    const char* ip;
    const char* interval;
    std::deque<ConfirmAnswer> answers;
    std::vector<std::string> shown;
    bool sent;
  } cases[] = {
      {"another module's address, Yes",
       "10.0.0.3",
       "1200",
       {ConfirmAnswer::Yes, ConfirmAnswer::Yes},
       {"confirm:警告:配置参数设置请谨慎!是否继续？", warning},
       true},
      {"another module's address, No",
       "10.0.0.3",
       "1200",
       {ConfirmAnswer::Yes, ConfirmAnswer::No},
       {"confirm:警告:配置参数设置请谨慎!是否继续？", warning},
       false},
      {"another module's address, warning closed",
       "10.0.0.3",
       "1200",
       {ConfirmAnswer::Yes, ConfirmAnswer::Closed},
       {"confirm:警告:配置参数设置请谨慎!是否继续？", warning},
       false},
      {"another module's address, Enter takes the default",
       "10.0.0.3",
       "1200",
       {ConfirmAnswer::Yes},
       {"confirm:警告:配置参数设置请谨慎!是否继续？", warning},
       false},
      {"the selected module's own address",
       "10.0.0.1",
       "1200",
       {ConfirmAnswer::Yes, ConfirmAnswer::Yes},
       {"confirm:警告:配置参数设置请谨慎!是否继续？",
        "warn:警告：网关10.0.0.1是模块02:00:00:00:00:01自己的地址！是否继续？"},
       true},
      {"an address no module holds",
       "10.0.0.9",
       "1200",
       {ConfirmAnswer::Yes},
       {"confirm:警告:配置参数设置请谨慎!是否继续？"},
       true},
      {"a bad box is told before any warning",
       "10.0.0.3",
       "x",
       {ConfirmAnswer::Yes},
       {"confirm:警告:配置参数设置请谨慎!是否继续？", "inform:轮训间隔输入错误！"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that sent its request leaves an exchange under way; the new search gives the next
    // case the same idle start.
    FindModules(3);
    boxes.texts = kTypedBoxes;
    boxes.texts.ip = c.ip;
    boxes.texts.interval = c.interval;
    dialogs.answers = c.answers;
    dialogs.shown.clear();
    Configure();
    EXPECT_EQ(dialogs.shown, c.shown);
    EXPECT_EQ(!link.sent.empty(), c.sent);
    EXPECT_EQ(controller.Mode(), c.sent ? ExchangeMode::Configure : ExchangeMode::Idle);
  }
}

// Module 1 (10.0.0.1/24, gateway 192.168.0.1, NTP server 192.168.0.69,
// interval 60000) is selected and its boxes show it; one box is changed.
TEST_F(ModuleCommandsTest, ChangedValuesTheCommandLineRefusesAreRefusedAndItsWarningsAsked) {
  constexpr const char* kConfirm = "confirm:警告:配置参数设置请谨慎!是否继续？";
  // Builds the text for warnings on changed values, with a full-width colon and exclamation mark.
  // The shared-address and shared-ID warnings in the neighbouring tests use the ASCII forms, and
  // the comparison is exact.
  const auto warning = [](const std::string& why) { return "warn:警告：" + why + "！是否继续？"; };
  // Refused values are told with "inform" and end the command; doubtful ones are asked with "warn"
  // and go out only on Yes. In a /24 subnet the host part is the last octet, so 0 is the network,
  // 255 the broadcast, and neither can be a module's address; 77 belongs to the PC. Module 1's own
  // gateway lies outside its subnet, yet the NTP and interval cases don't mention it, because it
  // wasn't changed.
  const struct {
    const char* name;
    std::string BoxTexts::*box;
    const char* text;
    std::deque<ConfirmAnswer> answers;
    std::vector<std::string> shown_after_confirm;
    bool sent;
  } cases[] = {
      {"IP 0.0.0.0", &BoxTexts::ip, "0.0.0.0", {}, {"inform:IP地址输入错误！"}, false},
      {"IP broadcast", &BoxTexts::ip, "255.255.255.255", {}, {"inform:IP地址输入错误！"}, false},
      {"IP loopback", &BoxTexts::ip, "127.0.0.1", {}, {"inform:IP地址输入错误！"}, false},
      {"IP multicast", &BoxTexts::ip, "224.0.0.1", {}, {"inform:IP地址输入错误！"}, false},
      {"IP the subnet's network",
       &BoxTexts::ip,
       "10.0.0.0",
       {},
       {"inform:IP地址输入错误！"},
       false},
      {"IP the subnet's broadcast",
       &BoxTexts::ip,
       "10.0.0.255",
       {},
       {"inform:IP地址输入错误！"},
       false},
      {"mask not contiguous",
       &BoxTexts::mask,
       "255.0.255.0",
       {},
       {"inform:子网掩码输入错误！"},
       false},
      {"mask 0.0.0.0, No",
       &BoxTexts::mask,
       "0.0.0.0",
       {ConfirmAnswer::No},
       {warning("模块02:00:00:00:00:01的子网掩码为0.0.0.0")},
       false},
      {"IP of the PC's own", &BoxTexts::ip, "10.0.0.77", {}, {"inform:IP地址输入错误！"}, false},
      {"gateway outside the subnet, No",
       &BoxTexts::gateway,
       "172.16.0.1",
       {ConfirmAnswer::No},
       {warning("网关172.16.0.1不在模块02:00:00:00:00:01的子网内")},
       false},
      {"gateway outside the subnet, Yes",
       &BoxTexts::gateway,
       "172.16.0.1",
       {ConfirmAnswer::Yes},
       {warning("网关172.16.0.1不在模块02:00:00:00:00:01的子网内")},
       true},
      {"gateway the module's own IP, closed",
       &BoxTexts::gateway,
       "10.0.0.1",
       {ConfirmAnswer::Closed},
       {warning("网关10.0.0.1是模块02:00:00:00:00:01自己的地址")},
       false},
      {"gateway 0.0.0.0, no gateway", &BoxTexts::gateway, "0.0.0.0", {}, {}, true},
      {"NTP server 0.0.0.0, Enter takes the default",
       &BoxTexts::ntp,
       "0.0.0.0",
       {},
       {warning("模块02:00:00:00:00:01的NTP服务器0.0.0.0不可能是时间服务器")},
       false},
      {"NTP server broadcast",
       &BoxTexts::ntp,
       "255.255.255.255",
       {ConfirmAnswer::Yes},
       {warning("模块02:00:00:00:00:01的NTP服务器255.255.255.255不可能是时间服务器")},
       true},
      {"NTP server the module's own IP",
       &BoxTexts::ntp,
       "10.0.0.1",
       {ConfirmAnswer::No},
       {warning("模块02:00:00:00:00:01的NTP服务器10.0.0.1不可能是时间服务器")},
       false},
      {"interval 0",
       &BoxTexts::interval,
       "0",
       {ConfirmAnswer::No},
       {warning("模块02:00:00:00:00:01的校时间隔为0")},
       false},
      {"a bad format is told first",
       &BoxTexts::ip,
       "0.0.0.",
       {},
       {"inform:IP地址输入错误！"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FindModules(2);
    // Starting from the module's own record makes the one box set below the only change.
    boxes.texts = BoxTextsOf(table.Row(1));
    boxes.texts.*c.box = c.text;
    dialogs.answers = c.answers;
    // Answers are used from the front, so this Yes goes to the confirmation, and the table needs
    // to list just the answers to warnings.
    dialogs.answers.push_front(ConfirmAnswer::Yes);
    dialogs.shown.clear();
    Configure();
    std::vector<std::string> shown = {kConfirm};
    shown.insert(shown.end(), c.shown_after_confirm.begin(), c.shown_after_confirm.end());
    EXPECT_EQ(dialogs.shown, shown);
    EXPECT_EQ(!link.sent.empty(), c.sent);
    EXPECT_EQ(controller.Mode(), c.sent ? ExchangeMode::Configure : ExchangeMode::Idle);
  }
}

// What the module already holds is not the technician's doing: it goes out
// again unquestioned, as it does before any search found a module.
TEST_F(ModuleCommandsTest, ValuesTheModuleAlreadyHoldsAreNeverRefusedOrQuestioned) {
  // Typed in as changes, these values would be refused or questioned: a network address as IP, a
  // gateway equal to that IP, an all-zero NTP server and an interval of 0.
  testing::ModuleReply odd = NumberedModule(1);
  odd.ip = {10, 0, 0, 0};
  odd.ntp = {0, 0, 0, 0};
  odd.gateway = {10, 0, 0, 0};
  odd.interval = 0;
  controller.StartSearch();
  controller.OnDatagram(odd.Datagram());
  for (int tick = 0; tick < 11; ++tick) controller.OnTick();
  for (const char* name : {"unchanged", "name changed"}) {
    SCOPED_TRACE(name);
    link.sent.clear();
    boxes.texts = BoxTextsOf(table.Row(1));
    // Changing one value must not bring the others under judgement: the name is new, while the odd
    // values are still the module's own.
    if (std::string(name) == "name changed") boxes.texts.name = "OTHER";
    dialogs.shown.clear();
    Configure();
    EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？"));
    // The exchange is then ticked to its end, so that the second round starts from an idle
    // controller.
    EXPECT_EQ(link.sent.size(), 1u);
    while (controller.Mode() != ExchangeMode::Idle) controller.OnTick();
  }
}

TEST_F(ModuleCommandsTest, ARowSelectedBeforeAnySearchSendsItsBoxesUnjudged) {
  // Selects a row directly, with no search and so no module reply behind it. The all-zero address
  // and the 0 interval would be stopped or questioned against a found module, but here there is no
  // record to compare them with, and the request goes out after the confirmation alone.
  table.Select(2);
  boxes.texts = kTypedBoxes;
  boxes.texts.ip = "0.0.0.0";
  boxes.texts.interval = "0";
  Configure();
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？"));
  EXPECT_EQ(link.sent.size(), 1u);
}

// Module 2's ID is answered by a second module (another module MAC) too.
TEST_F(ModuleCommandsTest, ACommandToASharedIdIsSentOnlyAfterYesToAWarningNamingEveryModule) {
  const std::string warning =
      "warn:警告:有2个模块使用ID 02:00:00:00:00:02应答（模块MAC 0A:0B:0C:0D:00:02, "
      "0A:0B:0C:0D:00:09），它们都会执行此操作!是否继续？";
  // Both commands ask the same warning, since a request addressed by ID reaches both modules. It
  // is the second question, so a single scripted answer leaves it to the default, No.
  const struct {
    const char* name;
    void (ModuleCommandsTest::*command)();
    const char* question;
    std::deque<ConfirmAnswer> answers;
    bool sent;
  } cases[] = {
      {"configure, Yes",
       &ModuleCommandsTest::Configure,
       "confirm:警告:配置参数设置请谨慎!是否继续？",
       {ConfirmAnswer::Yes, ConfirmAnswer::Yes},
       true},
      {"configure, Enter takes the default",
       &ModuleCommandsTest::Configure,
       "confirm:警告:配置参数设置请谨慎!是否继续？",
       {ConfirmAnswer::Yes},
       false},
      {"factory reset, No",
       &ModuleCommandsTest::FactoryReset,
       "confirm:警告:恢复出厂设置请谨慎!是否继续？",
       {ConfirmAnswer::Yes, ConfirmAnswer::No},
       false},
      {"factory reset, Yes",
       &ModuleCommandsTest::FactoryReset,
       "confirm:警告:恢复出厂设置请谨慎!是否继续？",
       {ConfirmAnswer::Yes, ConfirmAnswer::Yes},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller.StartSearch();
    controller.OnDatagram(NumberedModule(1).Datagram());
    controller.OnDatagram(NumberedModule(2).Datagram());
    // The twin keeps module 2's ID and changes just the last byte of the module MAC to 9. Module 2
    // then answers once more, and the warning must still speak of two modules: a repeated reply
    // from a known MAC isn't another module.
    testing::ModuleReply twin = NumberedModule(2);
    twin.module_mac[5] = 9;
    controller.OnDatagram(twin.Datagram());
    controller.OnDatagram(NumberedModule(2).Datagram());
    for (int tick = 0; tick < 11; ++tick) controller.OnTick();
    table.Select(2);
    // The search left module 1's texts in the boxes. Loading row 2's own values means nothing
    // counts as changed, so the shared ID is the one reason left for a warning.
    boxes.texts = BoxTextsOf(table.Row(2));
    link.sent.clear();
    dialogs.answers = c.answers;
    dialogs.shown.clear();
    (this->*c.command)();
    EXPECT_THAT(dialogs.shown, ElementsAre(c.question, warning));
    EXPECT_EQ(!link.sent.empty(), c.sent);
  }
  // Module 1's ID is its own: no warning.
  table.Select(1);
  // The table still holds the last case's search, shared ID included, so this shows that the
  // warning depends on the selected module and not on the list as a whole.
  dialogs.shown.clear();
  dialogs.answers = {ConfirmAnswer::Yes};
  FactoryReset();
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:恢复出厂设置请谨慎!是否继续？"));
}

TEST_F(ModuleCommandsTest, SearchEndingDuringTheConfirmationMakesTheCommandUseModuleOne) {
  // The operator presses configure while a first search is still running:
  // nothing is selected yet and the boxes hold what was typed.
  controller.StartSearch();
  controller.OnDatagram(NumberedModule(1).Datagram());
  controller.OnDatagram(NumberedModule(2).Datagram());
  // Row 0 is the header, so 0 stands for no selection.
  ASSERT_EQ(table.SelectedRow(), 0);
  // Runs while the confirmation is open and ticks the search to its end, which selects module 1
  // and refills the boxes before the answer is given.
  dialogs.while_confirming = [this] {
    while (controller.Mode() != ExchangeMode::Idle) controller.OnTick();
  };
  // Drops the search's requests sent so far, before the command is run.
  link.sent.clear();

  Configure();

  // The notice that nothing is selected must not follow: the selection is read after the answer,
  // when the search has already made one.
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？"));
  EXPECT_EQ(table.SelectedRow(), 1);
  EXPECT_EQ(boxes.texts, BoxTextsOf(NumberedModule(1).Frame()));
  EXPECT_EQ(controller.Mode(), ExchangeMode::Configure);
  ASSERT_FALSE(link.sent.empty());
  // The request must carry the refilled texts. What was typed before the search ended is gone from
  // the boxes, and sending it would write settings the operator no longer sees.
  const SettingsFromBoxes refilled = CheckBoxTexts(BoxTextsOf(NumberedModule(1).Frame()));
  EXPECT_EQ(link.sent.back().bytes,
            FrameBytes(BuildConfigureRequest(NumberedModule(1).Frame(), *refilled.settings)));
}

TEST_F(ModuleCommandsTest, FactoryResetGoesOnUnlessNoAndReadsNoBox) {
  FindModules(2);
  // Configure would refuse these texts. The reset must go out all the same, as it takes what it
  // needs from the selected module's record.
  boxes.texts = {"", "bad", "bad", "bad", "bad", "bad"};

  dialogs.answers = {ConfirmAnswer::No};
  FactoryReset();
  EXPECT_THAT(link.sent, IsEmpty());

  // The second round starts while the first reset is still under way, and confirming again must
  // still send one new request.
  for (const ConfirmAnswer answer : {ConfirmAnswer::Yes, ConfirmAnswer::Closed}) {
    dialogs.answers = {answer};
    link.sent.clear();
    FactoryReset();
    EXPECT_EQ(controller.Mode(), ExchangeMode::FactoryReset);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].bytes, FrameBytes(BuildFactoryResetRequest(NumberedModule(1).Frame())));
  }
  // The list of shown dialogs isn't cleared in this test, so it holds one confirmation for No, one
  // for Yes and one for Closed, with no further dialog among them.
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:恢复出厂设置请谨慎!是否继续？",
                                         "confirm:警告:恢复出厂设置请谨慎!是否继续？",
                                         "confirm:警告:恢复出厂设置请谨慎!是否继续？"));
}

TEST_F(ModuleCommandsTest, SocketErrorOfTheExchangeReachesTheCaller) {
  FindModules(1);
  // Set after the search, so that the failure to open hits the commands alone. Neither command may
  // swallow the error, and the second must meet it again after the first has thrown.
  link.open_error = "Could not bind socket. Address and port are already in use.";
  EXPECT_THROW(Configure(), SocketError);
  EXPECT_THROW(FactoryReset(), SocketError);
}

// Closing the question counts as agreement, as with the other confirmations: No alone keeps the
// program open.
TEST(ExitConfirmed, ClosesUnlessTheAnswerIsNo) {
  const struct {
    ConfirmAnswer answer;
    bool closes;
  } cases[] = {
      {ConfirmAnswer::Yes, true}, {ConfirmAnswer::Closed, true}, {ConfirmAnswer::No, false}};
  for (const auto& c : cases) {
    // New dialogs for each case, so the list of shown texts holds that case's question and nothing
    // else.
    testing::ScriptedDialogs dialogs;
    dialogs.answers = {c.answer};
    EXPECT_EQ(ExitConfirmed(dialogs), c.closes);
    EXPECT_THAT(dialogs.shown, ElementsAre("confirm:是否退出系统？"));
  }
}

}  // namespace
}  // namespace vorlanth::ui
