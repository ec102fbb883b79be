// The tool's one window, Form1. It owns every piece of state for the whole
// run (the device table, the exchange controller, the retransmission timer
// and the UDP component), draws the controls of the layout and wires their
// events to the plain units, which make every decision.
#pragma once

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/device_table.h"
#include "engine/exchange_controller.h"
#include "engine/exchange_ports.h"
#include "net/udp_server.h"
#include "ui/hidden_log.h"
#include "ui/module_commands.h"
#include "ui/qt/device_grid.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/record_texts.h"
#include "ui/row_selection.h"

namespace vorlanth {

class TForm1 : public QWidget, public ExchangeView, private ui::SettingsBoxes {
 public:
  // Exchanges go through the window's own UDP component, IdUDPServer1.
  explicit TForm1(QWidget* parent = nullptr);
  // Exchanges go through `link` instead, and IdUDPServer1 stays closed: for
  // running the window without touching a socket.
  explicit TForm1(UdpLink& link, QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Boxes are shown through `dialogs` from now on instead of message boxes.
  void UseDialogs(ui::Dialogs& dialogs);

  // ExchangeView.
  void SetStatusText(const std::string& text) override;
  void AddLogLine(const std::string& text) override;
  void SetDeviceRowCount(int rows) override;
  void ShowDeviceRow(int row) override;
  void FillSettings(int row) override;

  // Event handlers. None lets an exception reach the event loop: a socket
  // error ends the handler with the error box.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void StringGrid1MouseDown(ui::PointerButton button, int row, int column);
  void Timer1Timer();
  void IdUDPServer1UDPRead(std::span<const std::uint8_t> datagram);

  const DeviceTable& Table() const { return table_; }
  const ExchangeController& Controller() const { return controller_; }
  const ui::HiddenLog& HiddenLog() const { return hidden_log_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  TForm1(UdpLink* link, QWidget* parent);

  // ui::SettingsBoxes: what Edit1..Edit6 hold now.
  ui::SettingsTexts ReadSettingsBoxes() const override;

  void CreateControls();
  template <typename Control>
  Control* WidgetNamed(const char* name) const;
  void SetTabOrder();
  void WireEvents();
  // Makes the outer size the layout's once the frame around the window is
  // known, the first time it is.
  void FitOuterSize();
  // Runs one handler's work; a socket error it raises ends it with the error box.
  template <typename Work>
  void ShowingSocketErrors(Work&& work);
  void WatchSocket(UdpServer::NativeSocket socket);
  // Datagrams taken each time the socket is readable. The notifier fires
  // again while more are queued, so between batches the event loop runs the
  // timers and repaints: a whole LAN answering at once, or a flood, cannot
  // hold the window for long.
  static constexpr std::size_t kDatagramsPerWakeUp = 64;
  void IdUDPServer1Readable();

  // The retransmission timer port over Timer1.
  class TimerPort : public RetransmitTimer {
   public:
    explicit TimerPort(QTimer& timer) : timer_(timer) {}
    void Start() override;
    void Stop() override;

   private:
    QTimer& timer_;
  };

 public:
  // The controls, named as in the layout. Qt owns them through their parents.
  QWidget* Memo1 = nullptr;  // never shown: the hidden log's lines go to HiddenLog()
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* Button1 = nullptr;
  DeviceGrid* StringGrid1 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QGroupBox* GroupBox5 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;

  QTimer Timer1;
  UdpServer IdUDPServer1;

 private:
  std::unique_ptr<QSocketNotifier> socket_notifier_;  // destroyed before the socket closes
  QHash<QString, QWidget*> controls_;
  DeviceTable table_;
  ui::HiddenLog hidden_log_;
  ui::DeviceRowTextCache row_texts_;
  TimerPort timer_port_{Timer1};
  ExchangeController controller_;
  QtDialogs message_boxes_{this};
  ui::Dialogs* dialogs_ = &message_boxes_;
  bool outer_size_fitted_ = false;
};

}  // namespace vorlanth
