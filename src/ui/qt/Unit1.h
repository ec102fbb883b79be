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
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/exchange_ports.h"
#include "net/udp_server.h"
#include "ui/burst_reading.h"
#include "ui/form_handlers.h"
#include "ui/form_logic.h"
#include "ui/qt/device_grid.h"
#include "ui/qt/log_window.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/window_stretch.h"

namespace vorlanth {

class TForm1 : public QWidget, public ui::FormHandlers<TForm1>, private ui::FormSurface {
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
  void UseDialogs(ui::Dialogs& dialogs) { logic_.UseDialogs(dialogs); }

  // The view operations the exchange controller reports through.
  ui::ExchangeView& View() { return logic_; }
  const ui::DeviceTable& Table() const { return logic_.Table(); }
  const ui::ExchangeController& Controller() const { return logic_.Controller(); }
  const ui::HiddenLog& HiddenLog() const { return logic_.Log(); }
  // Opens the log window (Ctrl+L), or brings it to the front; it shows the
  // hidden log's lines and each new one as it comes.
  void ShowLogWindow();
  LogWindow* LogWindowShown() const { return log_window_; }

  // Timer1's tick and the socket's readability go through the burst
  // reading (ui::BurstReading), which hands the controller every datagram
  // waiting before each tick, and what its delay holds back before a button
  // starts an exchange.
  void Timer1Timer() { burst_reading_.HandOverThenTick(); }
  void SocketReadable() { burst_reading_.Readable(); }
  void Button1Click() {
    burst_reading_.HandOverHeldBack();
    FormHandlers::Button1Click();
  }
  void Button2Click() {
    burst_reading_.HandOverHeldBack();
    FormHandlers::Button2Click();
  }
  void Button3Click() {
    burst_reading_.HandOverHeldBack();
    FormHandlers::Button3Click();
  }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TForm1(UdpLink* link, QWidget* parent);

  // ui::FormSurface.
  void SetDeviceListRows(int rows) override;
  void SetDeviceListCell(int row, int column, const std::string& text) override;
  void HighlightDeviceListRow(int row) override;
  void SetSettingsBoxes(const ui::BoxTexts& texts) override;
  ui::BoxTexts SettingsBoxTexts() const override;
  void SetStatusLine(const std::string& text) override;
  void CloseForm() override;

  void CreateControls();
  void DescribeForScreenReaders();
  template <typename Control>
  Control* WidgetNamed(const char* name) const;
  void SetTabOrder();
  void WireEvents();
  // Makes the outer size the layout's once the frame around the window is
  // known, the first time it is.
  void FitOuterSize();
  // Places the controls that follow the window's size (ui/window_stretch).
  void FollowTheWindowSize();
  void WatchSocket(UdpServer::NativeSocket socket);

  // The retransmission timer port over Timer1.
  class TimerPort : public RetransmitTimer {
   public:
    explicit TimerPort(QTimer& timer) : timer_(timer) {}
    void Start() override;
    void Stop() override;

   private:
    QTimer& timer_;
  };

  // The socket's notifier and the burst reading's delay.
  class ReadingPort : public ui::ReadingWakeUps {
   public:
    ReadingPort(TForm1& form) : form_(form) {}
    void WatchSocket(bool watching) override;
    void StartBurstDelay(std::chrono::milliseconds delay) override;
    void CancelBurstDelay() override;

   private:
    TForm1& form_;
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
  QTimer burst_delay_;
  ReadingPort reading_port_{*this};
  QHash<QString, QWidget*> controls_;
  TimerPort timer_port_{Timer1};
  QtDialogs message_boxes_{this};
  friend class ui::FormHandlers<TForm1>;
  ui::FormLogic logic_;
  ui::BurstReading burst_reading_{logic_, IdUDPServer1, reading_port_};
  bool outer_size_fitted_ = false;
  // The inside's size at the layout's outer size, and how much larger it is.
  QSize layout_inside_;
  ui::Growth growth_;
  LogWindow* log_window_ = nullptr;  // owned by the window, made when first opened
};

}  // namespace vorlanth
