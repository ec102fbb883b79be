// The window's shared logic, headless: what it draws through its surface
// and how its handlers behave, whatever toolkit draws it.
#include "ui/form_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "ui_fakes.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NumberedModule;

// Records every drawing call as "rows:N", "cell:R,C=text", "boxes:name|ip|...",
// "status:text" or "close".
class RecordingSurface : public ui::FormSurface {
 public:
  void SetDeviceListRows(int rows) override { drawn.push_back("rows:" + std::to_string(rows)); }
  void SetDeviceListCell(int row, int column, const std::string& text) override {
    drawn.push_back("cell:" + std::to_string(row) + "," + std::to_string(column) + "=" + text);
  }
  void SetSettingsBoxes(const ui::SettingsTexts& texts) override {
    boxes = texts;
    drawn.push_back("boxes:" + texts.name + "|" + texts.ip + "|" + texts.interval);
  }
  ui::SettingsTexts SettingsBoxTexts() const override { return boxes; }
  void SetStatusLine(const std::string& text) override { drawn.push_back("status:" + text); }
  void CloseForm() override { drawn.push_back("close"); }

  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(drawn);
    return taken;
  }

  ui::SettingsTexts boxes{"SNTP_MODULE11", "192.168.0.200", "255.255.255.0",
                          "192.168.0.1",   "192.168.0.69",  "60000"};
  std::vector<std::string> drawn;
};

class FormLogicTest : public ::testing::Test {
 protected:
  FormLogicTest() { logic.FormCreate(); }

  void SearchFinding(int modules) {
    logic.Button1Click();
    for (int n = 1; n <= modules; ++n) logic.IdUDPServer1UDPRead(NumberedModule(n).Datagram());
    for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  }

  RecordingSurface surface;
  testing::ScriptedDialogs dialogs;
  testing::FakeLink link;
  testing::FakeTimer timer;
  ui::FormLogic logic{surface, dialogs, link, timer};
};

TEST_F(FormLogicTest, CreationDrawsFiveRowsTheHeaderAndABlankStatus) {
  EXPECT_THAT(surface.Take(), ElementsAre("rows:5", "cell:0,0=模块名", "cell:0,1=模块IP",
                                          "cell:0,2=模块MAC地址", "status: "));
  EXPECT_EQ(logic.Table().SelectedRow(), 0);
  EXPECT_EQ(logic.Controller().Mode(), ExchangeMode::Idle);
}

TEST_F(FormLogicTest, CellsAreDrawnOnlyWhenTheirTextChanges) {
  surface.Take();
  logic.Button1Click();
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  EXPECT_THAT(surface.Take(), ElementsAre("status:正在检索......", "rows:2", "cell:1,0=MOD1",
                                          "cell:1,1=10.0.0.1", "cell:1,2=0A:0B:0C:0D:00:01"));
  // The second answer rewrites row 1 unchanged: nothing is drawn for it.
  logic.IdUDPServer1UDPRead(NumberedModule(2).Datagram());
  EXPECT_THAT(surface.Take(), ElementsAre("rows:3", "cell:2,0=MOD2", "cell:2,1=10.0.0.2",
                                          "cell:2,2=0A:0B:0C:0D:00:02"));
}

TEST_F(FormLogicTest, RowsThatGoAndComeBackAreDrawnAgain) {
  SearchFinding(2);
  logic.Button1Click();
  logic.IdUDPServer1UDPRead(testing::Bytes(10, 0));  // not an answer: only the header row
  surface.Take();
  // Row 1 shows MOD1 again, as before the list shrank, but the surface
  // dropped the row in between, so it is drawn anew.
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  EXPECT_THAT(surface.Take(), ElementsAre("rows:2", "cell:1,0=MOD1", "cell:1,1=10.0.0.1",
                                          "cell:1,2=0A:0B:0C:0D:00:01"));
}

TEST_F(FormLogicTest, OnlyALeftPressOnARowTheListHasSelects) {
  const struct {
    const char* name;
    ui::PointerButton button;
    int row, column;
    int selected;
  } cases[] = {
      {"left on the second empty row", ui::PointerButton::Left, 2, 1, 2},
      {"right press", ui::PointerButton::Right, 3, 0, 0},
      {"header", ui::PointerButton::Left, 0, 1, 0},
      {"outside the cells", ui::PointerButton::Left, -1, -1, 0},
      {"row past the list", ui::PointerButton::Left, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::FormLogic fresh{surface, dialogs, link, timer};
    fresh.FormCreate();
    surface.Take();
    fresh.StringGrid1MouseDown(c.button, c.row, c.column);
    EXPECT_EQ(fresh.Table().SelectedRow(), c.selected);
    if (c.selected != 0) {
      EXPECT_THAT(surface.Take(), ElementsAre("boxes:|0.0.0.0|0"));
    } else {
      EXPECT_THAT(surface.Take(), IsEmpty());
    }
  }
}

TEST_F(FormLogicTest, SocketErrorsOfAHandlerEndInOneErrorBox) {
  link.open_error = "Could not bind socket. Address and port are already in use.";
  logic.Button1Click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("error:Could not bind socket. Address and port are already in use."));
  link.open_error.reset();
  link.send_error = "Network is unreachable";
  logic.Button1Click();
  for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  EXPECT_EQ(dialogs.shown.size(), 2u) << "one box per exchange";
  EXPECT_EQ(logic.Controller().Mode(), ExchangeMode::Idle);
}

TEST_F(FormLogicTest, AWakeUpTakesOneBatchAndAFailedReadIsOnlyLogged) {
  testing::FakeDatagramSource socket;
  socket.handler = [this](std::span<const std::uint8_t> datagram) {
    logic.IdUDPServer1UDPRead(datagram);
  };
  constexpr int kBatch = static_cast<int>(ui::FormLogic::kDatagramsPerWakeUp);
  logic.Button1Click();
  for (int n = 1; n <= kBatch + 3; ++n) socket.pending.push_back(NumberedModule(n).Datagram());

  logic.IdUDPServer1Readable(socket);
  EXPECT_EQ(logic.Table().DeviceCount(), kBatch);
  EXPECT_EQ(socket.pending.size(), 3u) << "the rest wait for the next wake-up";

  socket.drain_error = "Connection refused";
  logic.IdUDPServer1Readable(socket);
  EXPECT_EQ(logic.Log().Lines().back(), "Connection refused");
  EXPECT_THAT(dialogs.shown, IsEmpty()) << "receiving goes on without a box";

  socket.drain_error.reset();
  logic.IdUDPServer1Readable(socket);
  EXPECT_EQ(logic.Table().DeviceCount(), kBatch + 3);
}

TEST_F(FormLogicTest, ConfigureSendsWhatTheBoxesHoldForTheSelectedModule) {
  SearchFinding(3);
  logic.StringGrid1MouseDown(ui::PointerButton::Left, 2, 0);
  surface.boxes.ip = "10.9.9.9";
  link.sent.clear();
  logic.Button2Click();
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].bytes[kTargetMacOffset + 5], 2) << "addressed to module 2";
  EXPECT_EQ(link.sent[0].bytes[kIpOffset], 10);
  EXPECT_EQ(link.sent[0].bytes[kIpOffset + 1], 9);
}

TEST_F(FormLogicTest, ExitClosesUnlessTheAnswerIsNo) {
  for (const auto answer :
       {ui::ConfirmAnswer::No, ui::ConfirmAnswer::Yes, ui::ConfirmAnswer::Closed}) {
    surface.Take();
    dialogs.answers = {answer};
    logic.Button4Click();
    if (answer == ui::ConfirmAnswer::No) {
      EXPECT_THAT(surface.Take(), IsEmpty());
    } else {
      EXPECT_THAT(surface.Take(), ElementsAre("close"));
    }
  }
}

TEST_F(FormLogicTest, HiddenLogKeepsTheControllersLines) {
  SearchFinding(0);
  ASSERT_FALSE(logic.Log().Lines().empty());
  EXPECT_EQ(logic.Log().Lines().back(), "超时搜索设备失败");
}

}  // namespace
}  // namespace vorlanth
