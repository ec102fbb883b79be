// The real window on its real UDP component against modsim, inside the
// test's private loopback-only network namespace.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "support/modsim_process.h"
#include "support/ui_fakes.h"
#include "ui/qt/Unit1.h"
#include "window_support.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ModsimProcess;

// Upper bound for one exchange, in milliseconds. The wait ends as soon as the controller is idle,
// so a larger value slows down failing runs alone.
constexpr int kExchangeLimitMs = 10000;

class WindowEndToEndTest : public ::testing::Test {
 protected:
  WindowEndToEndTest() {
    // Set before any click, so that questions are answered by the script and noted in `shown`
    // instead of waiting for a user.
    form.UseDialogs(dialogs);
    form.show();
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  // Clicks `button` and lets the window run until the exchange it started ends.
  bool RunExchange(QPushButton* button) {
    button->click();
    // The click has been handled by now. If it started nothing, for example because a box was
    // refused, the mode is already Idle and this gives true at once; a true result therefore does
    // not prove that anything was sent, and the tests look at the status, the dialogs or modsim as
    // well.
    return testing::RunEventsUntil(
        [this] { return form.Controller().Mode() == ui::ExchangeMode::Idle; }, kExchangeLimitMs);
  }
  std::string Status() const { return form.Label9->text().toStdString(); }
  std::vector<std::string> Row(int row) const { return testing::RowTexts(*form.StringGrid1, row); }
  std::vector<std::string> Boxes() const { return testing::BoxTexts(form); }

  // Declared before the form, so it is destroyed after it and the form never holds dialogs that
  // are gone.
  testing::ScriptedDialogs dialogs;
  TForm1 form;
};

TEST_F(WindowEndToEndTest, SearchSelectConfigureAndFactoryResetAgainstModsim) {
  ModsimProcess modsim(VORLANTH_MODSIM_PATH, {"--count", "3"});

  ASSERT_TRUE(RunExchange(form.Button1));
  EXPECT_TRUE(form.IdUDPServer1.IsOpen());
  EXPECT_EQ(Status(), "检索完成，共检测设备3个。");
  // Three modules and the header row.
  EXPECT_EQ(form.StringGrid1->RowCount(), 4);
  EXPECT_THAT(Row(1), ElementsAre("子钟1", "10.0.0.1", "06:4D:53:00:00:01"));
  EXPECT_THAT(Row(3), ElementsAre("子钟3", "10.0.0.3", "06:4D:53:00:00:03"));
  // The search selects the first row by itself and fills the boxes from it.
  EXPECT_EQ(form.Table().SelectedRow(), 1);
  EXPECT_THAT(Boxes(),
              ElementsAre("子钟1", "10.0.0.1", "255.255.0.0", "10.0.0.254", "10.0.0.69", "6000"));

  // Selecting row 2 loads its values into the boxes and makes it the target of the two commands
  // that follow.
  testing::PressCell(*form.StringGrid1, Qt::LeftButton, 2);
  EXPECT_EQ(form.Table().SelectedRow(), 2);
  EXPECT_EQ(Boxes()[1], "10.0.0.2");

  // Typed untidily on purpose: the blanks after the name and before 1234 must vanish, the blank
  // inside the name must stay, and $0A must be read as 10.
  form.Edit1->setText(QString::fromUtf8("机房 二号  "));
  form.Edit2->setText(QStringLiteral("10.9.8.7"));
  form.Edit3->setText(QStringLiteral("255.0.0.0"));
  form.Edit4->setText(QStringLiteral("10.9.0.1"));
  form.Edit5->setText(QStringLiteral("$0A.9.0.2"));
  form.Edit6->setText(QStringLiteral(" 1234"));
  ASSERT_TRUE(RunExchange(form.Button2));
  EXPECT_EQ(Status(), "修改配置成功！");
  // Asks modsim itself, which shows that the module took the values and not merely that the window
  // displays them.
  EXPECT_EQ(modsim.StateOf(2, "ip"), "10.9.8.7");
  EXPECT_EQ(modsim.StateOf(2, "name"), "机房 二号");
  // The row and the boxes show what the module answered.
  EXPECT_THAT(Row(2), ElementsAre("机房 二号", "10.9.8.7", "06:4D:53:00:00:02"));
  EXPECT_THAT(Boxes(),
              ElementsAre("机房 二号", "10.9.8.7", "255.0.0.0", "10.9.0.1", "10.9.0.2", "1234"));
  // The answer must change the row of its own module and leave its neighbour alone.
  EXPECT_THAT(Row(1), ElementsAre("子钟1", "10.0.0.1", "06:4D:53:00:00:01"));

  ASSERT_TRUE(RunExchange(form.Button3));
  EXPECT_EQ(Status(), "初始化成功！");
  EXPECT_THAT(Row(2), ElementsAre("子钟2", "10.0.0.2", "06:4D:53:00:00:02"));
  EXPECT_EQ(Boxes()[0], "子钟2");
  EXPECT_EQ(modsim.StateOf(2, "ip"), "10.0.0.2");

  // One question for each command and none for the search.
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？",
                                         "confirm:警告:恢复出厂设置请谨慎!是否继续？"));
}

TEST_F(WindowEndToEndTest, ChangedValuesTheCommandLineRefusesAreNotSent) {
  ModsimProcess modsim(VORLANTH_MODSIM_PATH, {"--count", "2"});
  ASSERT_TRUE(RunExchange(form.Button1));
  ASSERT_EQ(form.Table().SelectedRow(), 1);

  // Well formed, but a multicast address, which no single host can own. The question is answered
  // yes, the box is then refused, and no exchange starts.
  form.Edit2->setText(QStringLiteral("224.0.0.1"));
  ASSERT_TRUE(RunExchange(form.Button2));
  // Put back to the module's own value, so that the NTP server is the one change left to object
  // to.
  form.Edit2->setText(QStringLiteral("10.0.0.1"));
  form.Edit5->setText(QStringLiteral("0.0.0.0"));
  dialogs.answers = {ui::ConfirmAnswer::Yes, ui::ConfirmAnswer::No};
  ASSERT_TRUE(RunExchange(form.Button2));
  // After both attempts modsim still holds its first values.
  EXPECT_EQ(modsim.StateOf(1, "ip"), "10.0.0.1");
  EXPECT_EQ(modsim.StateOf(1, "ntp"), "10.0.0.69");

  form.Edit5->setText(QStringLiteral("10.0.0.69"));
  form.Edit6->setText(QStringLiteral("0"));
  // The same kind of warning, now for an interval of 0, but accepted: the value is sent and modsim
  // stores it.
  dialogs.answers = {ui::ConfirmAnswer::Yes, ui::ConfirmAnswer::Yes};
  ASSERT_TRUE(RunExchange(form.Button2));
  EXPECT_EQ(Status(), "修改配置成功！");
  EXPECT_EQ(modsim.StateOf(1, "interval"), "0");
  EXPECT_THAT(
      dialogs.shown,
      ElementsAre(
          "confirm:警告:配置参数设置请谨慎!是否继续？", "inform:IP地址输入错误！",
          "confirm:警告:配置参数设置请谨慎!是否继续？",
          "warn:警告：模块02:4D:53:00:00:01的NTP服务器0.0.0.0不可能是时间服务器！是否继续？",
          "confirm:警告:配置参数设置请谨慎!是否继续？",
          "warn:警告：模块02:4D:53:00:00:01的校时间隔为0！是否继续？"));
}

TEST_F(WindowEndToEndTest, ExchangesNobodyAnswersEndWithTheTimeoutTexts) {
  {
    // The inner block ends modsim's life early, while the table keeps its row and selection, so
    // the commands below still have a target.
    ModsimProcess modsim(VORLANTH_MODSIM_PATH, {"--count", "1"});
    ASSERT_TRUE(RunExchange(form.Button1));
    ASSERT_EQ(form.Table().DeviceCount(), 1);
  }
  // The module has gone.
  ASSERT_TRUE(RunExchange(form.Button2));
  EXPECT_EQ(Status(), "修改设备配置失败，请检查设备及网络。");
  ASSERT_TRUE(RunExchange(form.Button3));
  EXPECT_EQ(Status(), "恢复出厂设置失败，请检查设备及网络。");
  ASSERT_TRUE(RunExchange(form.Button1));
  EXPECT_EQ(Status(), "超时，搜索设备失败");
  // The list keeps the rows of the search that found something.
  EXPECT_THAT(Row(1), ElementsAre("子钟1", "10.0.0.1", "06:4D:53:00:00:01"));
  // The time-outs appear in the status text alone; no further dialog opens.
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？",
                                         "confirm:警告:恢复出厂设置请谨慎!是否继续？"));
}

TEST_F(WindowEndToEndTest, FullLanIsFoundWhileTheWindowStaysResponsive) {
  ModsimProcess modsim(VORLANTH_MODSIM_PATH, {"--count", "255"});
  // How late a 10 ms timer fires tells how long the UI thread was busy.
  QElapsedTimer since_last;
  qint64 longest_gap_ms = 0;
  QTimer probe;
  probe.setInterval(10);
  // restart() gives the milliseconds since the last firing and begins the next measurement. An
  // idle thread gives about 10; a gap of 80 would mean that events waited some 70 ms longer.
  QObject::connect(&probe, &QTimer::timeout,
                   [&] { longest_gap_ms = std::max(longest_gap_ms, since_last.restart()); });

  QElapsedTimer search;
  search.start();
  // Started before the probe, since restart() needs a timer that is already running.
  since_last.start();
  probe.start();
  ASSERT_TRUE(RunExchange(form.Button1));
  const qint64 search_ms = search.elapsed();
  probe.stop();

  EXPECT_EQ(Status(), "检索完成，共检测设备255个。");
  EXPECT_EQ(form.StringGrid1->RowCount(), 256);
  EXPECT_THAT(Row(255), ElementsAre("子钟255", "10.0.0.255", "06:4D:53:00:00:FF"));
  EXPECT_THAT(dialogs.shown, IsEmpty());
  // The times are recorded and printed but not compared with a limit, so a slow machine does not
  // fail the test.
  RecordProperty("search_ms", static_cast<int>(search_ms));
  RecordProperty("longest_ui_gap_ms", static_cast<int>(longest_gap_ms));
  std::printf("search of 255 modules: %lld ms from click to end; longest UI gap %lld ms\n",
              static_cast<long long>(search_ms), static_cast<long long>(longest_gap_ms));
}

TEST_F(WindowEndToEndTest, PortAlreadyInUseIsShownInTheErrorBox) {
  // Holds the port on all local addresses, so the window's own bind has to fail until this socket
  // is closed.
  const int blocker = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(blocker, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kToolPort);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // A bare click without running events: the error must have been shown by the time it returns.
  form.Button1->click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("error:Could not bind socket. Address and port are already in use."));
  EXPECT_FALSE(form.IdUDPServer1.IsOpen());
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Idle);
  close(blocker);

  // The next click tries again and succeeds.
  ASSERT_TRUE(RunExchange(form.Button1));
  // No modsim runs here, so the time-out text is the sign of success: the port was opened and the
  // search ran to its end.
  EXPECT_EQ(Status(), "超时，搜索设备失败");
  // Still the one error from the first click.
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace vorlanth
