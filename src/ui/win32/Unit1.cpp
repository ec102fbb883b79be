#include "ui/win32/Unit1.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "ui/win32/win32_text.h"

namespace vorlanth {
namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT_PTR kDeviceListSubclass = 1;
// Control ids stay clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;

int ControlId(std::string_view name) {
  for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
    if (ui::kControls[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  throw std::out_of_range("no control named " + std::string(name));
}

// A control's place in the window's client area. In the layout a control's
// place is relative to its parent's top-left corner; Win32 group boxes are
// no containers (they would keep their children's notifications), so every
// control is a child of the window itself and frames are drawn beneath.
POINT PlaceInWindow(const ui::ControlEntry& entry) {
  POINT place{entry.left, entry.top};
  for (std::string_view parent = entry.parent; !parent.empty();) {
    const ui::ControlEntry& outer = ui::ControlNamed(parent);
    if (outer.kind == ui::ControlKind::Window) break;
    place.x += outer.left;
    place.y += outer.top;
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
      return {WC_LISTVIEWW,
              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP |
                  WS_VISIBLE,
              WS_EX_CLIENTEDGE};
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

ui::PointerButton ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return ui::PointerButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return ui::PointerButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return ui::PointerButton::Middle;
    default:
      return ui::PointerButton::Other;
  }
}

}  // namespace

void TForm1::TimerPort::Start() {
  if (running_) return;
  SetTimer(window_, kTimer1, ExchangeController::kTimerPeriodMs, nullptr);
  running_ = true;
}

void TForm1::TimerPort::Stop() {
  if (!running_) return;
  KillTimer(window_, kTimer1);
  running_ = false;
}

TForm1::TForm1(HINSTANCE instance)
    : dialogs_(nullptr), logic_(*this, dialogs_, IdUDPServer1, timer_port_) {
  CreateForm(instance);
  dialogs_.SetOwner(Form1);
  CreateControls(instance);
  SetUpDeviceList();
  SetTabOrder();
  WireEvents();
  FormCreate();
}

TForm1::~TForm1() {
  timer_port_.Stop();
  if (Form1 != nullptr) DestroyWindow(Form1);
  for (const auto& [entry, font] : fonts_) DeleteObject(font);
  if (row_height_images_ != nullptr) ImageList_Destroy(row_height_images_);
}

void TForm1::CreateForm(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  const ui::ControlEntry& window = ui::ControlNamed("Form1");
  // The layout's place and size are the window's outer ones.
  CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Widen(window.text).c_str(),
                  WS_OVERLAPPEDWINDOW, window.left, window.top, window.width, window.height,
                  nullptr, nullptr, instance, this);
  if (Form1 == nullptr) throw std::runtime_error("the main window could not be made");
  SendMessageW(Form1, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*window.font)), FALSE);
}

HFONT TForm1::FontFor(const ui::LayoutFont& entry) {
  if (const auto known = fonts_.find(&entry); known != fonts_.end()) return known->second;
  // The list's font is asked for in the GB2312 character set; the others
  // take the system's default set, which is GB2312 on a Chinese Windows.
  const BYTE charset = &entry == &ui::kListFont ? GB2312_CHARSET : DEFAULT_CHARSET;
  HFONT font =
      CreateFontW(-entry.pixel_height, 0, 0, 0, entry.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                  FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, Widen(entry.family).c_str());
  fonts_.emplace(&entry, font);
  return font;
}

void TForm1::CreateControls(HINSTANCE instance) {
  controls_.emplace("Form1", Form1);
  for (const ui::ControlEntry& entry : ui::kControls) {
    if (entry.kind == ui::ControlKind::Window) continue;
    const ControlClass control_class = ClassFor(entry);
    const POINT place = PlaceInWindow(entry);
    const std::wstring text = Widen(entry.text);
    HWND control = CreateWindowExW(
        control_class.extended_style, control_class.name, text.c_str(),
        WS_CHILD | WS_CLIPSIBLINGS | control_class.style, place.x, place.y, entry.width,
        entry.height, Form1, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(entry.name))),
        instance, nullptr);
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

void TForm1::SetUpDeviceList() {
  ListView_SetExtendedListViewStyle(StringGrid1, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // A list view's rows are as high as its small images: an empty image list
  // of the layout's row height sets them.
  row_height_images_ = ImageList_Create(1, ui::kDeviceListRowHeight, ILC_COLOR, 0, 1);
  ListView_SetImageList(StringGrid1, row_height_images_, LVSIL_SMALL);
  for (int column = 0; column < ui::kDeviceListColumns; ++column) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_WIDTH | LVCF_FMT;
    entry.fmt = LVCFMT_LEFT;
    entry.cx = ui::kDeviceListColumnWidths[static_cast<std::size_t>(column)];
    ListView_InsertColumn(StringGrid1, column, &entry);
  }
}

void TForm1::SetTabOrder() {
  // Tab moves through the window's children in their z-order.
  HWND previous = HWND_TOP;
  for (const auto name : ui::kTabOrder) {
    HWND control = ControlNamed(name);
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  }
  // Frames go beneath everything they surround, outer frames beneath inner
  // ones (a frame paints its inside): the layout lists parents first, so
  // each frame taken from the end goes to the bottom before its parent.
  for (auto entry = ui::kControls.rbegin(); entry != ui::kControls.rend(); ++entry) {
    if (entry->kind != ui::ControlKind::Frame) continue;
    SetWindowPos(ControlNamed(entry->name), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TForm1::WireEvents() {
  // Buttons, the timer and the socket report to WindowProc; the device
  // list's presses come through its subclass.
  SetWindowSubclass(StringGrid1, DeviceListProc, kDeviceListSubclass,
                    reinterpret_cast<DWORD_PTR>(this));
  IdUDPServer1.SetDatagramHandler(
      [this](std::span<const std::uint8_t> datagram) { IdUDPServer1UDPRead(datagram); });
  IdUDPServer1.SetLogSink([this](const std::string& line) { logic_.AddLogLine(line); });
  IdUDPServer1.SetOpenedHandler([this](UdpServer::NativeSocket socket) { WatchSocket(socket); });
}

void TForm1::Show(int show_command) {
  ShowWindow(Form1, show_command);
  UpdateWindow(Form1);
}

int TForm1::RunMessageLoop() {
  RunMessagesUntil([] { return false; });
  return exit_code_;
}

bool TForm1::RunMessagesUntil(const std::function<bool()>& done) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and the arrow keys move between the controls.
    if (Form1 == nullptr || !IsDialogMessageW(Form1, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
  }
  exit_code_ = static_cast<int>(message.wParam);
  return false;
}

// ---- Window messages ----

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->Form1 = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's code that called us.
  try {
    return form->HandleMessage(window, message, wparam, lparam);
  } catch (const std::exception& error) {
    form->logic_.AddLogLine(error.what());
  } catch (...) {
    form->logic_.AddLogLine("unknown error");
  }
  return 0;
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_TIMER:
      if (wparam == kTimer1) Timer1Timer();
      return 0;
    case kSocketMessage:
      if (WSAGETSELECTEVENT(lparam) == FD_READ) logic_.IdUDPServer1Readable(IdUDPServer1);
      return 0;
    case WM_DRAWITEM:
      DrawRedButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == StringGrid1 && header->code == NM_CUSTOMDRAW) {
        return DrawDeviceCell(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
      }
      break;
    }
    case WM_DESTROY:
      timer_port_.Stop();
      Form1 = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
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
  const HGDIOBJ previous = SelectObject(
      item.hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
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

// The list view would end a cell text that does not fit with "...";
// the device list cuts it at the cell's edge instead, as a grid does, so a
// MAC text a pixel too wide still shows all its digits but the last.
LRESULT TForm1::DrawDeviceCell(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      break;
    default:
      return CDRF_DODEFAULT;
  }
  const int item = static_cast<int>(draw.nmcd.dwItemSpec);
  const int column = draw.iSubItem;
  RECT cell;
  if (!ListView_GetSubItemRect(StringGrid1, item, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS,
                               &cell)) {
    return CDRF_DODEFAULT;
  }
  const bool highlighted = ListView_GetItemState(StringGrid1, item, LVIS_SELECTED) != 0;
  const bool focused = GetFocus() == StringGrid1;
  int background = COLOR_WINDOW;
  int text_colour = COLOR_WINDOWTEXT;
  if (highlighted) {
    background = focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    text_colour = focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  }
  FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(background));

  wchar_t text[128] = L"";
  ListView_GetItemText(StringGrid1, item, column, text, static_cast<int>(std::size(text)));
  RECT inside = cell;
  inside.left += 2;
  SetBkMode(draw.nmcd.hdc, TRANSPARENT);
  SetTextColor(draw.nmcd.hdc, GetSysColor(text_colour));
  DrawTextW(draw.nmcd.hdc, text, -1, &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK TForm1::DeviceListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR form) {
  try {
    return reinterpret_cast<TForm1*>(form)->HandleDeviceListMessage(list, message, wparam, lparam);
  } catch (const std::exception& error) {
    reinterpret_cast<TForm1*>(form)->logic_.AddLogLine(error.what());
  }
  return 0;
}

LRESULT TForm1::HandleDeviceListMessage(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  const ui::PointerButton button = ButtonOf(message);
  if (button == ui::PointerButton::Other) return DefSubclassProc(list, message, wparam, lparam);

  // The cell under the pointer, in the list's own coordinates: the header
  // is row 0 (it is a control of its own, so presses here are never on it).
  LVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  const int item = ListView_SubItemHitTest(list, &hit);
  const bool on_cell = item >= 0 && (hit.flags & LVHT_ONITEM) != 0;
  const int row = on_cell ? item + 1 : -1;
  const int column = on_cell ? hit.iSubItem : -1;

  // Only a left press moves the list's highlight; any other press is kept
  // from the list, so it changes nothing.
  LRESULT result = 0;
  if (button == ui::PointerButton::Left) result = DefSubclassProc(list, message, wparam, lparam);
  StringGrid1MouseDown(button, row, column);
  return result;
}

// ---- What the shared window logic draws ----

void TForm1::SetDeviceListRows(int rows) {
  // The header row is the list's header control; the items are the rows
  // below it.
  const int items = std::max(rows - 1, 0);
  int have = ListView_GetItemCount(StringGrid1);
  const bool first_rows = have == 0;
  while (have > items) ListView_DeleteItem(StringGrid1, --have);
  for (; have < items; ++have) {
    LVITEMW entry{};
    entry.mask = LVIF_TEXT;
    entry.iItem = have;
    entry.pszText = const_cast<wchar_t*>(L"");
    ListView_InsertItem(StringGrid1, &entry);
  }
  // At start the first data row is the current one, though nothing is selected.
  if (first_rows && items > 0) {
    ListView_SetItemState(StringGrid1, 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void TForm1::SetDeviceListCell(int row, int column, const std::string& text) {
  std::wstring cell = Widen(text);
  if (row == 0) {
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = cell.data();
    ListView_SetColumn(StringGrid1, column, &entry);
    return;
  }
  ListView_SetItemText(StringGrid1, row - 1, column, cell.data());
}

void TForm1::SetSettingsBoxes(const ui::SettingsTexts& texts) {
  SetWindowTextW(Edit1, Widen(texts.name).c_str());
  SetWindowTextW(Edit2, Widen(texts.ip).c_str());
  SetWindowTextW(Edit3, Widen(texts.mask).c_str());
  SetWindowTextW(Edit4, Widen(texts.gateway).c_str());
  SetWindowTextW(Edit5, Widen(texts.ntp_server).c_str());
  SetWindowTextW(Edit6, Widen(texts.interval).c_str());
}

ui::SettingsTexts TForm1::SettingsBoxTexts() const {
  return {WindowText(Edit1), WindowText(Edit2), WindowText(Edit3),
          WindowText(Edit4), WindowText(Edit5), WindowText(Edit6)};
}

void TForm1::SetStatusLine(const std::string& text) { SetWindowTextW(Label9, Widen(text).c_str()); }

void TForm1::CloseForm() { DestroyWindow(Form1); }

void TForm1::WatchSocket(UdpServer::NativeSocket socket) {
  // Winsock posts kSocketMessage to the window whenever datagrams wait.
  WSAAsyncSelect(static_cast<SOCKET>(socket), Form1, kSocketMessage, FD_READ);
}

}  // namespace vorlanth
