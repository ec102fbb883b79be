// The tool's one window, Form1, as native Win32 controls. It owns every
// piece of state for the whole run (the device table, the exchange
// controller, the retransmission timer and the UDP component), draws the
// controls of the layout and wires their events to the plain units, which
// make every decision. Everything runs on the UI thread.
//
// Its message loop also runs Timer1 and the socket. A WM_TIMER comes only
// when no other message waits, and a message per "datagrams waiting" would
// be one more such message for every read: under a LAN answering at once
// the ticks would wait for the whole burst, and so would the repaints and
// the operator's input. So the loop waits on the messages, on the socket's
// event (WSAEventSelect) and on the next tick's due time at once, and takes
// turns: every waiting message, then a tick that is due, then one turn of
// reading, bounded in time. While an exchange runs, a WM_TIMER of Timer1's
// period keeps the ticks and the reading going when a message box runs a
// loop of its own.
#pragma once

#include <winsock2.h>
//
#include <commctrl.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/udp_server.h"
#include "ui/form_handlers.h"
#include "ui/form_logic.h"
#include "ui/win32/device_grid.h"
#include "ui/win32/win32_dialogs.h"
#include "ui/window_layout.h"

namespace vorlanth {

class TForm1 : public ui::FormHandlers<TForm1>, private ui::FormSurface {
 public:
  // Makes the window and its controls (not shown yet) and runs FormCreate.
  explicit TForm1(HINSTANCE instance);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return Form1; }
  void Show(int show_command);
  // Runs the messages of the thread until the window is gone; returns the
  // program's exit code.
  int RunMessageLoop();
  // Runs them until `done` returns true, asked after each message; returns
  // false when the thread's loop ended (WM_QUIT) first.
  bool RunMessagesUntil(const std::function<bool()>& done);

  // Boxes are shown through `dialogs` from now on.
  void UseDialogs(ui::Dialogs& dialogs) { logic_.UseDialogs(dialogs); }
  const ui::FormLogic& Logic() const { return logic_; }

  // The tick, never run inside itself (a box it shows runs ticks too).
  void Timer1Timer();

  // The controls, named as in the layout.
  HWND Form1 = nullptr;
  HWND Memo1 = nullptr;  // never shown: the hidden log's lines are kept by the window logic
  HWND GroupBox1 = nullptr;
  HWND GroupBox2 = nullptr;
  HWND Button1 = nullptr;
  HWND StringGrid1 = nullptr;
  HWND GroupBox3 = nullptr;
  HWND GroupBox4 = nullptr;
  HWND Label1 = nullptr;
  HWND Edit1 = nullptr;
  HWND Label2 = nullptr;
  HWND Edit2 = nullptr;
  HWND Label3 = nullptr;
  HWND Edit3 = nullptr;
  HWND Label4 = nullptr;
  HWND Edit4 = nullptr;
  HWND Label5 = nullptr;
  HWND Edit5 = nullptr;
  HWND Label6 = nullptr;
  HWND Edit6 = nullptr;
  HWND Label7 = nullptr;
  HWND Button2 = nullptr;
  HWND Button3 = nullptr;
  HWND Button4 = nullptr;
  HWND GroupBox5 = nullptr;
  HWND Label8 = nullptr;
  HWND Label9 = nullptr;
  HWND Label10 = nullptr;

  UdpServer IdUDPServer1;

 private:
  // The retransmission timer port over the window's timer Timer1: ticks
  // are due every period from Start on; the loop runs those that are due.
  class TimerPort : public RetransmitTimer {
   public:
    using Clock = std::chrono::steady_clock;
    explicit TimerPort(const HWND& window) : window_(window) {}
    void Start() override;
    void Stop() override;
    // Whether a tick is due at `now`; if so, the next one is scheduled a
    // period later (a period from `now` when the loop fell behind).
    bool TakeDueTick(Clock::time_point now);
    // Milliseconds until the next tick, INFINITE while stopped.
    DWORD MsToNextTick(Clock::time_point now) const;

   private:
    const HWND& window_;
    bool running_ = false;
    Clock::time_point next_tick_{};
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Runs `work`, keeping any exception from the system's code: its text
  // goes to the error box.
  template <typename Work>
  void Guarded(Work&& work);
  // Runs Timer1Timer when a tick is due (never inside itself, as from a box
  // it shows).
  void RunDueTick();
  // Reads one batch of datagrams if the socket has any; returns whether
  // it had.
  bool ReadDatagramBatch();

  // ui::FormSurface.
  void SetDeviceListRows(int rows) override;
  void SetDeviceListCell(int row, int column, const std::string& text) override;
  void SetSettingsBoxes(const ui::SettingsTexts& texts) override;
  ui::SettingsTexts SettingsBoxTexts() const override;
  void SetStatusLine(const std::string& text) override;
  void CloseForm() override;

  void CreateForm(HINSTANCE instance);
  void CreateControls(HINSTANCE instance);
  HWND ControlNamed(std::string_view name) const;
  void SetTabOrder();
  void WireEvents();
  HFONT FontFor(const ui::LayoutFont& entry);
  void DrawRedButton(const DRAWITEMSTRUCT& item) const;
  void OnCommand(int id);
  void WatchSocket(UdpServer::NativeSocket socket);

  std::map<std::string_view, HWND, std::less<>> controls_;
  std::map<const ui::LayoutFont*, HFONT> fonts_;
  std::vector<HWND> red_buttons_;
  DeviceGrid device_grid_;
  WSAEVENT socket_event_ = WSA_INVALID_EVENT;
  bool in_tick_ = false;
  int exit_code_ = 0;

  TimerPort timer_port_{Form1};
  Win32Dialogs dialogs_;
  friend class ui::FormHandlers<TForm1>;
  ui::FormLogic logic_;
};

}  // namespace vorlanth
