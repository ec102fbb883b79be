// The tool's one window, Form1, as native Win32 controls. It owns every
// piece of state for the whole run (the device table, the exchange
// controller, the retransmission timer and the UDP component), makes the
// controls of the layout and wires their events to the plain units, which
// make every decision. Its message loop (message_loop.h) runs Timer1 and
// the socket too. Everything runs on the UI thread.
#pragma once

#include <winsock2.h>
//
#include <commctrl.h>
#include <windows.h>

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
#include "ui/win32/dpi_scale.h"
#include "ui/win32/log_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/win32_dialogs.h"
#include "ui/window_layout.h"
#include "ui/window_stretch.h"

namespace vorlanth {

class TForm1 : public ui::FormHandlers<TForm1>, private ui::FormSurface {
 public:
  // Makes the window and its controls (not shown yet) and runs FormCreate.
  explicit TForm1(HINSTANCE instance);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return Form1; }
  // The control the layout names `name`; throws std::logic_error for a
  // name it does not have.
  HWND ControlNamed(std::string_view name) const;
  void Show(int show_command);
  // Runs the messages of the thread until the window is gone; returns the
  // program's exit code.
  int RunMessageLoop();
  // Runs them until `done` returns true, asked after each message and each
  // turn of the loop; returns false when the thread's loop ended (WM_QUIT)
  // first.
  bool RunMessagesUntil(const std::function<bool()>& done);

  // Boxes are shown through `dialogs` from now on.
  void UseDialogs(ui::Dialogs& dialogs) { logic_.UseDialogs(dialogs); }
  const ui::FormLogic& Logic() const { return logic_; }
  // The view operations the exchange controller reports through.
  ui::ExchangeView& View() { return logic_; }
  // Opens the log window (Ctrl+L, or "日志" in the system menu), or brings
  // it to the front; it shows the hidden log's lines and each new one as it
  // comes.
  void ShowLogWindow();
  const LogWindow& Log() const { return log_window_; }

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

  Win32Timer Timer1;
  UdpServer IdUDPServer1;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The list view gets the list's changes once the datagrams waiting are
  // read, or when they have waited too long for that.
  void HandOverDeviceList(bool reading_goes_on);

  // ui::FormSurface.
  void SetDeviceListRows(int rows) override;
  void SetDeviceListCell(int row, int column, const std::string& text) override;
  void HighlightDeviceListRow(int row) override { device_grid_.HighlightRow(row); }
  void SetSettingsBoxes(const ui::BoxTexts& texts) override;
  ui::BoxTexts SettingsBoxTexts() const override;
  void SetStatusLine(const std::string& text) override;
  void CloseForm() override;

  // Form1 as the window procedure learns it (null once the window is gone),
  // and Timer1 and the message loop told of it.
  void SetFormHandle(HWND window);
  void CreateForm(HINSTANCE instance);
  void CreateControls(HINSTANCE instance);
  void SetTabOrder();
  void WireEvents();
  HFONT FontFor(const ui::LayoutFont& entry);
  void DrawRedButton(const DRAWITEMSTRUCT& item) const;
  void OnCommand(int id);
  // Places the controls that follow the window's size (ui/window_stretch)
  // for an inside of `width` x `height`.
  void FollowTheWindowSize(int width, int height);

  // The system's DPI, which the layout's pixels are scaled to.
  int dpi_ = SystemDpi();
  // The inside's size at the layout's outer size, and how much larger it is.
  SIZE layout_inside_{};
  ui::Growth growth_;
  std::map<std::string_view, HWND, std::less<>> controls_;
  std::map<const ui::LayoutFont*, HFONT> fonts_;
  std::vector<HWND> red_buttons_;
  DeviceGrid device_grid_;
  // Ctrl+L anywhere in the window.
  bool TakeShortcut(const MSG& message);
  LogWindow log_window_;
  // The control that had the focus when the window last lost it.
  HWND focus_to_restore_ = nullptr;

  MessageLoop loop_;
  Win32Dialogs dialogs_;
  friend class ui::FormHandlers<TForm1>;
  ui::FormLogic logic_;
};

}  // namespace vorlanth
