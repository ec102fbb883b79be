#include "ui/win32/Unit1.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

#include "ui/list_copy.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/font_quality.h"
#include "ui/win32/pointer_from.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace vorlanth {
namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
// Control ids stay clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;
// The system menu's own commands are 0xF000 and up, in steps of 16.
constexpr UINT kShowLogCommand = 0x0010;

int ControlId(std::string_view name) {
  for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
    if (ui::kControls[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  throw std::out_of_range("no control named " + std::string(name));
}

// The program's own icon at the size the system draws for the given
// metrics, or Windows' default one when the program carries no icon (the
// test programs that make the window).
HICON ApplicationIcon(HINSTANCE instance, int width_metric, int height_metric) {
  HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(VORLANTH_APP_ICON), IMAGE_ICON,
                           GetSystemMetrics(width_metric), GetSystemMetrics(height_metric),
                           LR_DEFAULTCOLOR | LR_SHARED);
  return icon != nullptr ? static_cast<HICON>(icon) : LoadIconW(nullptr, IDI_APPLICATION);
}

// A control's place in the window's client area. In the layout a control's
// place is relative to its parent's top-left corner; Win32 group boxes are
// no containers (they would keep their children's notifications), so every
// control is a child of the window itself and frames are drawn beneath.
// Each offset is scaled to `dpi` on its own, so that a control keeps its
// scaled place inside its frame.
POINT PlaceInWindow(const ui::ControlEntry& entry, int dpi) {
  POINT place{Scaled(entry.left, dpi), Scaled(entry.top, dpi)};
  for (std::string_view parent = entry.parent; !parent.empty();) {
    const ui::ControlEntry& outer = ui::ControlNamed(parent);
    if (outer.kind == ui::ControlKind::Window) break;
    place.x += Scaled(outer.left, dpi);
    place.y += Scaled(outer.top, dpi);
    parent = outer.parent;
  }
  return place;
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD extended_style;
};

ControlClass ClassFor(const ui::ControlEntry& entry) {
  switch (entry.kind) {
    case ui::ControlKind::Frame:
      return {L"BUTTON", BS_GROUPBOX | WS_VISIBLE, 0};
    case ui::ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0};
    case ui::ControlKind::TextBox:
      return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, WS_EX_CLIENTEDGE};
    case ui::ControlKind::Button:
      return {L"BUTTON",
              static_cast<DWORD>((entry.red_text ? BS_OWNERDRAW : BS_PUSHBUTTON) | WS_TABSTOP |
                                 WS_VISIBLE),
              0};
    case ui::ControlKind::DeviceList:
      return {WC_LISTVIEWW, DeviceGrid::kListStyle | WS_TABSTOP | WS_VISIBLE, WS_EX_CLIENTEDGE};
    case ui::ControlKind::HiddenLog:
      // Never made visible.
      return {L"EDIT", ES_MULTILINE | ES_READONLY, WS_EX_CLIENTEDGE};
    case ui::ControlKind::Window:
      break;
  }
  throw std::logic_error("the window is not a control");
}

// The size of a label that fits its text in `font`.
SIZE TextSize(HWND control, HFONT font, const std::wstring& text) {
  HDC context = GetDC(control);
  HGDIOBJ previous = SelectObject(context, font);
  RECT box{0, 0, 0, 0};
  DrawTextW(context, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(context, previous);
  ReleaseDC(control, context);
  return {box.right, box.bottom};
}

}  // namespace

TForm1::TForm1(HINSTANCE instance)
    : loop_(Timer1, IdUDPServer1,
            {.tick = [this] { Timer1Timer(); },
             .read = [this] { SocketReadable(); },
             .turn_ended = [this](bool reading_goes_on) { HandOverDeviceList(reading_goes_on); },
             .shortcut = [this](const MSG& message) { return TakeShortcut(message); }}),
      dialogs_(nullptr),
      logic_(*this, dialogs_, IdUDPServer1, Timer1) {
  CreateForm(instance);
  dialogs_.SetOwner(Form1);
  CreateControls(instance);
  device_grid_.Attach(StringGrid1, [this](ui::PointerButton button, int row, int column) {
    StringGrid1MouseDown(button, row, column);
  });
  device_grid_.SetWholeListText([this] { return ui::ModuleListText(logic_.Table()); });
  device_grid_.SetSelectCellHandler(
      [this](int column, int row) { StringGrid1SelectCell(column, row); });
  SetTabOrder();
  WireEvents();
  AppendMenuW(GetSystemMenu(Form1, FALSE), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(GetSystemMenu(Form1, FALSE), MF_STRING, kShowLogCommand,
              Widen(ui::WindowText(texts::Txt::ShowLogMenu)).c_str());
  FormCreate();
}

void TForm1::ShowLogWindow() {
  const bool was_shown = log_window_.IsShown();
  // The list's font holds the Chinese the lines are in, at the window's DPI.
  log_window_.Show(Form1, FontFor(ui::kListFont), logic_.Log().Lines());
  if (!was_shown) {
    logic_.SetLogListener([this](const std::string& line) { log_window_.AppendLine(line); });
  }
}

bool TForm1::TakeShortcut(const MSG& message) {
  if (log_window_.TakeClosingKey(message)) return true;
  if (message.message != WM_KEYDOWN || message.wParam != 'L' || GetKeyState(VK_CONTROL) >= 0 ||
      GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) {
    return false;
  }
  if (Form1 == nullptr || (message.hwnd != Form1 && IsChild(Form1, message.hwnd) == 0)) {
    return false;
  }
  ShowLogWindow();
  return true;
}

TForm1::~TForm1() {
  Timer1.Stop();
  if (Form1 != nullptr) DestroyWindow(Form1);
  for (const auto& [entry, font] : fonts_) DeleteObject(font);
}

void TForm1::SetFormHandle(HWND window) {
  Form1 = window;
  Timer1.SetWindow(window);
  loop_.SetDialogWindow(window);
}

void TForm1::CreateForm(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = ApplicationIcon(instance, SM_CXICON, SM_CYICON);
  window_class.hIconSm = ApplicationIcon(instance, SM_CXSMICON, SM_CYSMICON);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  const ui::ControlEntry& window = ui::ControlNamed("Form1");
  // The layout's place and size are the window's outer ones.
  CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Widen(ui::ShownText(window.text)).c_str(),
                  WS_OVERLAPPEDWINDOW, Scaled(window.left, dpi_), Scaled(window.top, dpi_),
                  Scaled(window.width, dpi_), Scaled(window.height, dpi_), nullptr, nullptr,
                  instance, this);
  if (Form1 == nullptr) throw std::runtime_error("the main window could not be made");
  RECT inside{};
  GetClientRect(Form1, &inside);
  layout_inside_ = {inside.right, inside.bottom};
  SendMessageW(Form1, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*window.font)), FALSE);
}

HFONT TForm1::FontFor(const ui::LayoutFont& entry) {
  if (const auto known = fonts_.find(&entry); known != fonts_.end()) return known->second;
  // The list's font is asked for in the GB2312 character set; the others
  // take the system's default set, which is GB2312 on a Chinese Windows.
  // At the list's small size its glyphs come from the font's bitmaps, drawn
  // in the text colour itself: smoothed outlines of strokes one pixel wide
  // would come out light grey. So do the labels' and the boxes' at 96 DPI.
  const bool list_font = &entry == &ui::kListFont;
  const BYTE charset = list_font ? GB2312_CHARSET : DEFAULT_CHARSET;
  const int pixels = Scaled(entry.pixel_height, dpi_);
  const BYTE quality = list_font ? NONANTIALIASED_QUALITY : QualityForPixels(pixels);
  HFONT font = CreateFontW(-pixels, 0, 0, 0, entry.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                           DEFAULT_PITCH | FF_DONTCARE, Widen(entry.family).c_str());
  fonts_.emplace(&entry, font);
  return font;
}

void TForm1::CreateControls(HINSTANCE instance) {
  controls_.emplace("Form1", Form1);
  for (const ui::ControlEntry& entry : ui::kControls) {
    if (entry.kind == ui::ControlKind::Window) continue;
    const ControlClass control_class = ClassFor(entry);
    const POINT place = PlaceInWindow(entry, dpi_);
    const std::wstring text = Widen(ui::ShownText(entry.text));
    HWND control = CreateWindowExW(
        control_class.extended_style, control_class.name, text.c_str(),
        WS_CHILD | WS_CLIPSIBLINGS | control_class.style, place.x, place.y,
        Scaled(entry.width, dpi_), Scaled(entry.height, dpi_), Form1,
        PointerFrom<HMENU>(static_cast<INT_PTR>(ControlId(entry.name))), instance, nullptr);
    if (control == nullptr) throw std::runtime_error("control " + std::string(entry.name));
    const ui::LayoutFont& font = entry.font != nullptr ? *entry.font : ui::kWindowFont;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(font)), FALSE);
    if (entry.width == 0 && entry.height == 0) {
      const SIZE size = TextSize(control, FontFor(font), text);
      SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (entry.red_text) red_buttons_.push_back(control);
    controls_.emplace(entry.name, control);
  }

  Memo1 = ControlNamed("Memo1");
  GroupBox1 = ControlNamed("GroupBox1");
  GroupBox2 = ControlNamed("GroupBox2");
  Button1 = ControlNamed("Button1");
  StringGrid1 = ControlNamed("StringGrid1");
  GroupBox3 = ControlNamed("GroupBox3");
  GroupBox4 = ControlNamed("GroupBox4");
  Label1 = ControlNamed("Label1");
  Edit1 = ControlNamed("Edit1");
  Label2 = ControlNamed("Label2");
  Edit2 = ControlNamed("Edit2");
  Label3 = ControlNamed("Label3");
  Edit3 = ControlNamed("Edit3");
  Label4 = ControlNamed("Label4");
  Edit4 = ControlNamed("Edit4");
  Label5 = ControlNamed("Label5");
  Edit5 = ControlNamed("Edit5");
  Label6 = ControlNamed("Label6");
  Edit6 = ControlNamed("Edit6");
  Label7 = ControlNamed("Label7");
  Button2 = ControlNamed("Button2");
  Button3 = ControlNamed("Button3");
  Button4 = ControlNamed("Button4");
  GroupBox5 = ControlNamed("GroupBox5");
  Label8 = ControlNamed("Label8");
  Label9 = ControlNamed("Label9");
  Label10 = ControlNamed("Label10");
}

HWND TForm1::ControlNamed(std::string_view name) const {
  const auto found = controls_.find(name);
  if (found == controls_.end()) throw std::logic_error("no such control: " + std::string(name));
  return found->second;
}

void TForm1::SetTabOrder() {
  // Tab moves through the window's children in their z-order.
  // A box's label goes just before it, where screen readers look for the
  // name of a box; a label takes no focus, so Tab passes it by.
  HWND previous = HWND_TOP;
  const auto place_next = [&previous](HWND control) {
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  };
  for (const auto name : ui::kTabOrder) {
    for (const ui::LabelledBox& labelled : ui::kLabelledBoxes) {
      if (labelled.box == name) place_next(ControlNamed(labelled.label));
    }
    place_next(ControlNamed(name));
  }
  // Frames go beneath everything they surround, outer frames beneath inner
  // ones (a frame paints its inside): the layout lists parents first, so
  // each frame taken from the end goes to the bottom before its parent.
  std::for_each(ui::kControls.rbegin(), ui::kControls.rend(), [this](const auto& entry) {
    if (entry.kind != ui::ControlKind::Frame) return;
    SetWindowPos(ControlNamed(entry.name), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
}

void TForm1::WireEvents() {
  // Buttons and the message boxes' timer report to WindowProc; the device
  // list's presses come through the device grid, Timer1 and the socket
  // through the message loop.
  IdUDPServer1.SetDatagramHandler(
      [this](std::span<const std::uint8_t> datagram) { IdUDPServer1UDPRead(datagram); });
  IdUDPServer1.SetLogSink([this](const std::string& line) { logic_.AddLogLine(line); });
  IdUDPServer1.SetOpenedHandler(
      [this](UdpServer::NativeSocket socket) { loop_.WatchSocket(socket); });
}

// The list has the focus from the start, so that the arrow keys and Space
// work at once, as in the Qt window.
void TForm1::Show(int show_command) {
  ShowWindow(Form1, show_command);
  SetFocus(StringGrid1);
  UpdateWindow(Form1);
}

int TForm1::RunMessageLoop() {
  loop_.RunUntil([] { return false; });
  return loop_.ExitCode();
}

bool TForm1::RunMessagesUntil(const std::function<bool()>& done) { return loop_.RunUntil(done); }

void TForm1::HandOverDeviceList(bool reading_goes_on) {
  if (!reading_goes_on || device_grid_.FlushIsOverdue(std::chrono::steady_clock::now())) {
    device_grid_.Flush();
  }
}

// ---- Window messages ----

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(PointerFrom<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->SetFormHandle(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = PointerFrom<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's code that called us.
  try {
    return form->HandleMessage(window, message, wparam, lparam);
  } catch (const std::exception& error) {
    form->logic_.ShowErrorBox(error.what());
  } catch (...) {
    form->logic_.ShowUnknownErrorBox();
  }
  return 0;
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_TIMER:
      // The loop runs the ticks and the reads on time; this one only
      // matters inside a message box's loop.
      loop_.OnTimerMessage(wparam);
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) FollowTheWindowSize(LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_DRAWITEM:
      DrawRedButton(*PointerFrom<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_NOTIFY: {
      bool handled = false;
      const LRESULT result = device_grid_.OnNotify(*PointerFrom<const NMHDR*>(lparam), handled);
      if (handled) return result;
      break;
    }
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == kShowLogCommand) {
        ShowLogWindow();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // A window that is no dialog loses its focus to every box it opens:
      // the control that had it gets it back when the window does.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Form1, focus)) focus_to_restore_ = focus;
      } else if (focus_to_restore_ != nullptr && IsWindow(focus_to_restore_) &&
                 IsChild(Form1, focus_to_restore_)) {
        SetFocus(focus_to_restore_);
        return 0;
      }
      break;
    case WM_DESTROY:
      Timer1.Stop();
      SetFormHandle(nullptr);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void TForm1::FollowTheWindowSize(int width, int height) {
  // The window is sized once before its controls are made.
  if (controls_.empty() || layout_inside_.cx == 0) return;
  const ui::Growth growth = ui::GrowthBeyond(width, height, layout_inside_.cx, layout_inside_.cy);
  if (growth == growth_) return;
  growth_ = growth;
  for (const ui::ControlEntry& entry : ui::kControls) {
    if (entry.kind == ui::ControlKind::Window) continue;
    if (ui::StretchInWindow(entry.name, {1, 1}) == ui::PlaceChange{}) continue;
    const ui::PlaceChange change = ui::StretchInWindow(entry.name, growth);
    const POINT place = PlaceInWindow(entry, dpi_);
    const bool sized_to_text = entry.width == 0 && entry.height == 0;
    SetWindowPos(ControlNamed(entry.name), nullptr, place.x + change.dx, place.y + change.dy,
                 Scaled(entry.width, dpi_) + change.dwidth,
                 Scaled(entry.height, dpi_) + change.dheight,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sized_to_text ? SWP_NOSIZE : 0));
  }
  device_grid_.SetExtraWidth(growth.width);
  InvalidateRect(Form1, nullptr, TRUE);
}

void TForm1::OnCommand(int id) {
  if (id == ControlId("Button1")) Button1Click();
  if (id == ControlId("Button2")) Button2Click();
  if (id == ControlId("Button3")) Button3Click();
  if (id == ControlId("Button4")) Button4Click();
}

// Standard push buttons cannot have coloured text, so the red ones draw
// themselves: the classic button face, then the caption in red.
void TForm1::DrawRedButton(const DRAWITEMSTRUCT& item) const {
  if (item.CtlType != ODT_BUTTON) return;
  RECT face = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  if ((item.itemState & ODS_FOCUS) != 0) {
    FrameRect(item.hDC, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()))));
  RECT text = face;
  if (pushed) OffsetRect(&text, 1, 1);
  const HGDIOBJ previous =
      SelectObject(item.hDC, PointerFrom<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC,
               (item.itemState & ODS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT) : RGB(255, 0, 0));
  DrawTextW(item.hDC, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(item.hDC, previous);
  if ((item.itemState & ODS_FOCUS) != 0) {
    InflateRect(&face, -3, -3);
    DrawFocusRect(item.hDC, &face);
  }
}

// ---- What the shared window logic draws ----

void TForm1::SetDeviceListRows(int rows) { device_grid_.SetRowCount(rows); }

void TForm1::SetDeviceListCell(int row, int column, const std::string& text) {
  device_grid_.SetCellText(row, column, text);
}

void TForm1::SetSettingsBoxes(const ui::BoxTexts& texts) {
  SetWindowTextW(Edit1, Widen(texts.name).c_str());
  SetWindowTextW(Edit2, Widen(texts.ip).c_str());
  SetWindowTextW(Edit3, Widen(texts.mask).c_str());
  SetWindowTextW(Edit4, Widen(texts.gateway).c_str());
  SetWindowTextW(Edit5, Widen(texts.ntp).c_str());
  SetWindowTextW(Edit6, Widen(texts.interval).c_str());
}

ui::BoxTexts TForm1::SettingsBoxTexts() const {
  return {WindowText(Edit1), WindowText(Edit2), WindowText(Edit3),
          WindowText(Edit4), WindowText(Edit5), WindowText(Edit6)};
}

void TForm1::SetStatusLine(const std::string& text) { SetWindowTextW(Label9, Widen(text).c_str()); }

void TForm1::CloseForm() { DestroyWindow(Form1); }

}  // namespace vorlanth
