// The Win32 window under Wine: its layout, Timer1 and the device list's
// hand-over to the list view. Nothing here opens a socket.
#include <winsock2.h>
//
#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/expected_layout.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/device_grid.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/pointer_from.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace vorlanth {
namespace {

// As the program's manifest declares it: the window is laid out at the
// system's DPI, which the Wine prefix sets (wine_on_xvfb.sh --dpi).
const bool kDpiAware = SetProcessDPIAware() != 0;

// Creates real windows and reads them back through the Win32 API. The form tests compare the
// controls' rectangles with a table of expected places and ask Timer1 how long it has until its
// next tick. The grid tests change row counts in a DeviceGrid and look at its list view around
// Flush, the point at which changes reach it. The tests run no message loop and call the form,
// timer and grid directly. This function registers the list view class, which has to exist before
// GridWindow creates a window of it.
void InitCommonControls() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
}

// A control's place in the window's client area.
RECT ClientPlace(HWND form, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  // GetWindowRect gives screen coordinates. With a count of 2 the rectangle is treated as two
  // points, so both corners are shifted into the form's client area.
  MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Compared as one value, so a failure prints the whole rectangle through PrintTo, for example
// "8,16 75x23".
struct Place {
  long left, top, width, height;
  friend bool operator==(const Place&, const Place&) = default;
  friend void PrintTo(const Place& place, std::ostream* out) {
    *out << place.left << "," << place.top << " " << place.width << "x" << place.height;
  }
};

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() { InitCommonControls(); }
  TForm1 form{GetModuleHandleW(nullptr)};
};

// Frames are no containers here: every control is a child of the window
// itself, placed where the layout puts it inside its frame.
TEST_F(Win32WindowTest, ControlsSitInTheirFramesWhereTheLayoutPutsThem) {
  for (const auto& c : testing::kExpectedPlaces) {
    SCOPED_TRACE(c.name);
    HWND control = form.ControlNamed(c.name);
    EXPECT_EQ(GetParent(control), form.Form1);
    const RECT place = ClientPlace(form.Form1, control);
    RECT parent{0, 0, 0, 0};
    if (std::string(c.parent) != "Form1") {
      parent = ClientPlace(form.Form1, form.ControlNamed(c.parent));
    }
    const int dpi = SystemDpi();
    EXPECT_EQ((Place{place.left - parent.left, place.top - parent.top, place.right - place.left,
                     place.bottom - place.top}),
              (Place{Scaled(c.left, dpi), Scaled(c.top, dpi), Scaled(c.width, dpi),
                     Scaled(c.height, dpi)}));
  }
  for (const char* name : testing::kLabelsFittingTheirText) {
    SCOPED_TRACE(name);
    HWND label = form.ControlNamed(name);
    std::wstring text(256, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), 256)));
    HDC context = GetDC(label);
    const HGDIOBJ previous =
        SelectObject(context, PointerFrom<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, 0, 0};
    DrawTextW(context, text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    RECT own;
    GetClientRect(label, &own);
    EXPECT_GT(needed.right, 0);
    EXPECT_GE(own.right, needed.right) << "a label that fits its text";
    EXPECT_GE(own.bottom, needed.bottom);
  }
  RECT outer;
  GetWindowRect(form.Form1, &outer);
  const auto& window = testing::kExpectedWindow;
  const int dpi = SystemDpi();
  EXPECT_EQ((Place{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
            (Place{Scaled(window.left, dpi), Scaled(window.top, dpi), Scaled(window.width, dpi),
                   Scaled(window.height, dpi)}));
  EXPECT_TRUE(kDpiAware);
}

// Made larger, the window gives the room to the list: the settings keep to
// the right edge, the status line to the bottom, every control of a frame
// moving with it; back at its layout's size, or smaller, every control is
// where the layout puts it.
TEST_F(Win32WindowTest, ControlsSitWhereTheLayoutPutsThemUnlessTheWindowIsLarger) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  const char* const names[] = {"GroupBox1", "StringGrid1", "GroupBox3", "Edit2",
                               "GroupBox5", "Label9",      "Label10"};
  const auto places = [&] {
    std::vector<Place> all;
    for (const char* name : names) {
      const RECT place = ClientPlace(form.Form1, form.ControlNamed(name));
      all.push_back({place.left, place.top, place.right - place.left, place.bottom - place.top});
    }
    return all;
  };
  const std::vector<Place> at_layout = places();
  RECT outer{};
  GetWindowRect(form.Form1, &outer);
  const long width = outer.right - outer.left;
  const long height = outer.bottom - outer.top;

  SetWindowPos(form.Form1, nullptr, 0, 0, width + 200, height + 300, SWP_NOMOVE | SWP_NOZORDER);
  const std::vector<Place> larger = places();
  const auto moved = [](Place place, long dx, long dy, long dwidth, long dheight) {
    return Place{place.left + dx, place.top + dy, place.width + dwidth, place.height + dheight};
  };
  EXPECT_EQ(larger[0], moved(at_layout[0], 0, 0, 200, 300)) << "the list's frame";
  EXPECT_EQ(larger[1], moved(at_layout[1], 0, 0, 200, 300)) << "the list";
  EXPECT_EQ(larger[2], moved(at_layout[2], 200, 0, 0, 0)) << "the settings' frame";
  EXPECT_EQ(larger[3], moved(at_layout[3], 200, 0, 0, 0)) << "a box, with its frame";
  EXPECT_EQ(larger[4], moved(at_layout[4], 0, 300, 200, 0)) << "the status frame";
  EXPECT_EQ(larger[5], moved(at_layout[5], 0, 300, 0, 0)) << "the status line";
  EXPECT_EQ(larger[6], moved(at_layout[6], 200, 300, 0, 0)) << "the support line";
  const int wider_name_column = ListView_GetColumnWidth(form.StringGrid1, 0);

  for (const auto& [w, h] : {std::pair{width, height}, std::pair{width / 2, height / 2}}) {
    SetWindowPos(form.Form1, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(places(), at_layout);
    EXPECT_EQ(ListView_GetColumnWidth(form.StringGrid1, 0) + 200, wider_name_column)
        << "the name column takes the width";
  }
}

// The labels' and the boxes' small glyphs have strokes one pixel wide:
// smoothed, they would come out light grey, as if disabled; they are drawn
// in the text colour, as the list's are.
TEST_F(Win32WindowTest, LabelsAndBoxesDrawTheirTextInTheTextColour) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  for (const char* name : {"Label2", "Label6", "Edit2", "Edit6", "StringGrid1"}) {
    SCOPED_TRACE(name);
    HWND control = form.ControlNamed(name);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT inside{};
    GetClientRect(control, &inside);
    HDC context = GetDC(control);
    int darkest = 255;
    for (int y = 0; y < std::min<long>(inside.bottom, 40); ++y) {
      for (int x = 0; x < std::min<long>(inside.right, 120); ++x) {
        const COLORREF colour = GetPixel(context, x, y);
        if (colour == CLR_INVALID) continue;
        darkest = std::min<int>(
            darkest, std::max({GetRValue(colour), GetGValue(colour), GetBValue(colour)}));
      }
    }
    ReleaseDC(control, context);
    EXPECT_LE(darkest, 0x30) << "no pixel of the text is near the text colour";
  }
}

TEST_F(Win32WindowTest, StartingARunningTimer1KeepsItsBeat) {
  using Clock = Win32Timer::Clock;
  // A stopped timer reports INFINITE, the value Windows waits take for no timeout.
  EXPECT_EQ(form.Timer1.MsToNextTick(Clock::now()), INFINITE);
  form.Timer1.Start();
  Sleep(120);
  // About 120 of the 200 ms are gone by now. A second Start that changes nothing leaves at most
  // 80, while one that began again would leave nearly 200.
  form.Timer1.Start();
  EXPECT_TRUE(form.Timer1.Running());
  EXPECT_LE(form.Timer1.MsToNextTick(Clock::now()), 80u) << "a timer started afresh waits 200 ms";
  form.Timer1.Stop();
  EXPECT_EQ(form.Timer1.MsToNextTick(Clock::now()), INFINITE);
}

std::wstring TextOf(HWND control) {
  std::wstring text(256, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), 256)));
  return text;
}

// Before any search the list has four empty rows. With row 2 clicked, a
// key that moves the highlight selects the row it lands on and fills the
// boxes from it, as a click on that row would.
TEST_F(Win32WindowTest, KeysThatMoveTheHighlightSelectTheRowItLandsOn) {
  const struct {
    const char* name;
    WPARAM key;
    BYTE held;  // a modifier key held down, or 0
    int selected;
    bool fills_boxes;
  } cases[] = {
      {"Down", VK_DOWN, 0, 3, true},
      {"Up", VK_UP, 0, 1, true},
      {"Shift+Down", VK_DOWN, VK_SHIFT, 3, true},
      {"Home", VK_HOME, 0, 1, true},
      {"End", VK_END, 0, 4, true},
      {"Ctrl+Home", VK_HOME, VK_CONTROL, 1, true},
      {"Ctrl+End", VK_END, VK_CONTROL, 4, true},
      {"Ctrl+Down", VK_DOWN, VK_CONTROL, 3, true},
      {"Page Down", VK_NEXT, 0, 4, true},
      {"Page Up", VK_PRIOR, 0, 1, true},
      {"Enter", VK_RETURN, 0, 2, true},
      {"Space", VK_SPACE, 0, 2, true},
      {"Left leaves the row", VK_LEFT, 0, 2, false},
  };
  // One turn of the loop hands the rows to the list view.
  form.RunMessagesUntil([] { return true; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView_SetItemState(form.StringGrid1, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(form.StringGrid1, 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    form.StringGrid1MouseDown(ui::PointerButton::Left, 2, 0);
    ASSERT_EQ(form.Logic().Table().SelectedRow(), 2);
    SetWindowTextW(form.Edit1, L"typed");

    BYTE keys[256];
    GetKeyboardState(keys);
    if (c.held != 0) keys[c.held] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(form.StringGrid1, WM_KEYDOWN, c.key, 0);
    if (c.held != 0) keys[c.held] = 0;
    SetKeyboardState(keys);

    EXPECT_EQ(form.Logic().Table().SelectedRow(), c.selected);
    EXPECT_EQ(ListView_GetNextItem(form.StringGrid1, -1, LVNI_SELECTED) + 1, c.selected)
        << "the highlight is on the selected row";
    EXPECT_EQ(TextOf(form.Edit1), c.fills_boxes ? L"" : L"typed");
  }
}

// A search ends by selecting module 1 and filling the boxes from it, through
// the view the controller reports to: row 1 must then be the one
// highlighted, wherever the operator had put the highlight.
TEST_F(Win32WindowTest, TheRowASearchSelectsIsTheHighlightedOne) {
  form.RunMessagesUntil([] { return true; });
  ListView_SetItemState(form.StringGrid1, 2, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  form.StringGrid1MouseDown(ui::PointerButton::Left, 3, 0);
  ASSERT_EQ(form.Logic().Table().SelectedRow(), 3);

  form.View().FillSettings(1);

  EXPECT_EQ(ListView_GetNextItem(form.StringGrid1, -1, LVNI_SELECTED), 0);
  EXPECT_EQ(ListView_GetNextItem(form.StringGrid1, -1, LVNI_FOCUSED), 0);
  EXPECT_EQ(ListView_GetNextItem(form.StringGrid1, 0, LVNI_SELECTED), -1) << "only row 1";
}

std::wstring ClipboardText() {
  std::wstring text;
  if (OpenClipboard(nullptr) == 0) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// Before a search only the header has text: Ctrl+Shift+C copies it alone,
// the blank rows left out; Ctrl+C the focused row's first cell.
TEST_F(Win32WindowTest, CopyKeysPutTheCellOrTheWholeListOnTheClipboard) {
  form.RunMessagesUntil([] { return true; });
  const struct {
    const char* name;
    bool shift;
    const wchar_t* copied;
  } cases[] = {
      {"Ctrl+C", false, L""},
      {"Ctrl+Shift+C: the heads of every setting", true,
       L"模块ID\t模块MAC地址\t模块名\t模块IP\t子网掩码\t默认网关\tNTP服务器\t轮训间隔（*"
       L"10ms）\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (OpenClipboard(nullptr) != 0) {
      EmptyClipboard();
      CloseClipboard();
    }
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = c.shift ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageW(form.StringGrid1, WM_KEYDOWN, 'C', 0);
    keys[VK_CONTROL] = 0;
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(ClipboardText(), c.copied);
    EXPECT_EQ(form.Logic().Table().SelectedRow(), 0);
  }
}

// Ctrl+L, from any control, and the system menu's entry open the log
// window with the hidden log's lines; the main window keeps its look.
TEST_F(Win32WindowTest, CtrlLOrTheSystemMenuOpensTheLogWindow) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  form.View().AddLogLine("搜索设备成功1");
  const struct {
    const char* name;
    void (*open)(TForm1&);
  } cases[] = {
      {"Ctrl+L in a box",
       [](TForm1& f) {
         BYTE keys[256];
         GetKeyboardState(keys);
         keys[VK_CONTROL] = 0x80;
         SetKeyboardState(keys);
         PostMessageW(f.Edit3, WM_KEYDOWN, 'L', 0);
         f.RunMessagesUntil([&f] { return f.Log().IsShown(); });
         keys[VK_CONTROL] = 0;
         SetKeyboardState(keys);
       }},
      {"the system menu", [](TForm1& f) { SendMessageW(f.Form1, WM_SYSCOMMAND, 0x0010, 0); }},
  };
  RECT outer_before;
  GetWindowRect(form.Form1, &outer_before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(form);
    EXPECT_TRUE(form.Log().IsShown());
    std::wstring expected;
    for (const std::string& line : form.Logic().Log().Lines()) expected += Widen(line) + L"\r\n";
    EXPECT_EQ(form.Log().Text(), expected);
    form.View().AddLogLine(std::string("line after ") + c.name);
    EXPECT_EQ(form.Log().Text(), expected + Widen(std::string("line after ") + c.name) + L"\r\n")
        << "a new line shows as it comes";
    SendMessageW(GetWindow(form.Form1, GW_ENABLEDPOPUP), WM_CLOSE, 0, 0);
  }
  RECT outer_after;
  GetWindowRect(form.Form1, &outer_after);
  EXPECT_TRUE(EqualRect(&outer_before, &outer_after));
  EXPECT_FALSE(IsWindowVisible(form.Memo1));
}

// The log window's text is in the list's font, whose Chinese glyphs the
// lines need, and its size is the layout's at the system's DPI.
TEST_F(Win32WindowTest, TheLogWindowTakesTheListsFontAndTheDpi) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  SendMessageW(form.Form1, WM_SYSCOMMAND, 0x0010, 0);
  ASSERT_TRUE(form.Log().IsShown());
  HWND text = GetWindow(form.Log().Window(), GW_CHILD);
  EXPECT_EQ(SendMessageW(text, WM_GETFONT, 0, 0), SendMessageW(form.StringGrid1, WM_GETFONT, 0, 0));
  RECT outer{};
  GetWindowRect(form.Log().Window(), &outer);
  EXPECT_EQ(outer.right - outer.left, Scaled(640, SystemDpi()));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(360, SystemDpi()));
}

// Escape or Ctrl+W in the log window closes it; the list has the focus
// from the start.
TEST_F(Win32WindowTest, TheListHasTheFocusAndEscapeOrCtrlWClosesTheLogWindow) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  EXPECT_EQ(GetFocus(), form.StringGrid1);
  const struct {
    const char* name;
    WPARAM key;
    bool control;
  } cases[] = {{"Escape", VK_ESCAPE, false}, {"Ctrl+W", 'W', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(form.Form1, WM_SYSCOMMAND, 0x0010, 0);
    ASSERT_TRUE(form.Log().IsShown());
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = c.control ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(GetWindow(form.Log().Window(), GW_CHILD), WM_KEYDOWN, c.key, 0);
    form.RunMessagesUntil([&] { return !form.Log().IsShown(); });
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_FALSE(form.Log().IsShown());
  }
}

// The window's dialog keys would take Enter for a default button; on the
// list it is the list's.
TEST_F(Win32WindowTest, TheListAsksForEnterButLeavesTabToTheWindow) {
  const struct {
    const char* name;
    WPARAM key;
    bool wanted;
  } cases[] = {{"Enter", VK_RETURN, true}, {"Tab", VK_TAB, false}, {"Esc", VK_ESCAPE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MSG key{form.StringGrid1, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    const LRESULT code =
        SendMessageW(form.StringGrid1, WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ((code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) != 0, c.wanted);
  }
}

// A box the window opens takes the focus with it; the control that had it
// gets it back when the window is active again.
TEST_F(Win32WindowTest, TheFocusComesBackToItsControlAfterAnotherWindowWasActive) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  for (const char* name : {"Edit3", "StringGrid1", "Button2"}) {
    SCOPED_TRACE(name);
    SetActiveWindow(form.Form1);
    SetFocus(form.ControlNamed(name));
    ASSERT_EQ(GetFocus(), form.ControlNamed(name));
    HWND box = CreateWindowExW(0, L"STATIC", L"box", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50,
                               form.Form1, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(box);
    ASSERT_NE(GetFocus(), form.ControlNamed(name));
    DestroyWindow(box);
    SetActiveWindow(form.Form1);
    EXPECT_EQ(GetFocus(), form.ControlNamed(name));
  }
}

// A screen reader names a box after the label just before it in the
// window's z-order; Tab still goes the window's keyboard order, past the
// labels.
TEST_F(Win32WindowTest, EachBoxFollowsItsLabelAndTabKeepsTheKeyboardOrder) {
  for (const ui::LabelledBox& labelled : ui::kLabelledBoxes) {
    SCOPED_TRACE(std::string(labelled.box));
    EXPECT_EQ(GetWindow(form.ControlNamed(labelled.box), GW_HWNDPREV),
              form.ControlNamed(labelled.label));
  }
  std::vector<std::string_view> order;
  HWND control = form.ControlNamed(ui::kTabOrder.front());
  for (std::size_t step = 0; step < ui::kTabOrder.size(); ++step) {
    for (const ui::ControlEntry& entry : ui::kControls) {
      if (entry.kind != ui::ControlKind::Window && form.ControlNamed(entry.name) == control) {
        order.push_back(entry.name);
      }
    }
    control = GetNextDlgTabItem(form.Form1, control, FALSE);
  }
  EXPECT_THAT(order, ::testing::ElementsAreArray(ui::kTabOrder));
}

// The selected row keeps the highlight colour while another control has
// the focus.
TEST_F(Win32WindowTest, TheSelectedRowStaysHighlightedWithoutTheFocus) {
  form.Show(SW_SHOW);
  form.RunMessagesUntil([] { return true; });
  for (const char* name : {"StringGrid1", "Edit1"}) {
    SCOPED_TRACE(name);
    SetFocus(form.ControlNamed(name));
    RedrawWindow(form.StringGrid1, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT row;
    ASSERT_TRUE(ListView_GetItemRect(form.StringGrid1, 0, &row, LVIR_BOUNDS));
    HDC context = GetDC(form.StringGrid1);
    // The rows are empty before a search: the middle of the first cell is
    // its background.
    const COLORREF seen = GetPixel(context, 50, (row.top + row.bottom) / 2);
    ReleaseDC(form.StringGrid1, context);
    EXPECT_EQ(seen, GetSysColor(COLOR_HIGHLIGHT));
  }
}

// "--language en" chooses English before the window is made: every text of
// the layout in English, the boxes' design-time values as they are.
TEST(Win32WindowTexts, TheEnglishWindowShowsTheLayoutInEnglish) {
  InitCommonControls();
  const struct {
    const char* control;
    const wchar_t* english;
  } cases[] = {
      {"Form1", L"Vorlanth NTP clock setup"},
      {"Button1", L"Search"},
      {"GroupBox4", L"Settings"},
      {"Label6", L"Polling interval:"},
      {"Button3", L"Factory reset"},
      {"Edit2", L"192.168.0.200"},
  };
  ui::UseWindowLanguage(texts::Language::English);
  TForm1 form{GetModuleHandleW(nullptr)};
  ui::UseWindowLanguage(texts::Language::Chinese);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(TextOf(form.ControlNamed(c.control)), c.english);
  }
}

// The device list on a window of its own, driven as the window logic
// drives it.
class GridWindow {
 public:
  GridWindow() {
    InitCommonControls();
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | DeviceGrid::kListStyle, 0,
                            0, Scaled(310, SystemDpi()), Scaled(241, SystemDpi()), parent_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    grid.Attach(list_, [](ui::PointerButton, int, int) {});
  }
  ~GridWindow() { DestroyWindow(parent_); }
  GridWindow(const GridWindow&) = delete;
  GridWindow& operator=(const GridWindow&) = delete;

  HWND List() const { return list_; }
  int Items() const { return ListView_GetItemCount(list_); }
  int Next(UINT state) const { return ListView_GetNextItem(list_, -1, state); }
  void SelectAndFocus(int item) {
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  DeviceGrid grid;

 private:
  HWND parent_ = nullptr;
  HWND list_ = nullptr;
};

TEST(DeviceGridTest, RowsReachTheListViewAtTheHandOverTheFirstThenCurrent) {
  GridWindow w;
  // The count includes the header row, so 4 rows make 3 items.
  w.grid.SetRowCount(4);
  w.grid.SetCellText(2, 1, "10.0.0.2");
  EXPECT_EQ(w.grid.CellText(2, 1), L"10.0.0.2") << "the cells change at once";
  EXPECT_EQ(w.Items(), 0) << "the list view waits for the hand-over";
  // Taken after the changes, so a full interval later the flush is overdue whichever of them
  // started the wait.
  const auto changed = std::chrono::steady_clock::now();
  EXPECT_FALSE(w.grid.FlushIsOverdue(changed));
  EXPECT_TRUE(w.grid.FlushIsOverdue(changed + DeviceGrid::kFlushInterval));

  w.grid.Flush();
  EXPECT_EQ(w.Items(), 3);
  EXPECT_EQ(w.Next(LVNI_SELECTED), 0);
  EXPECT_EQ(w.Next(LVNI_FOCUSED), 0);
  // Nothing is left to hand over after Flush, so the time that was overdue before no longer is.
  EXPECT_FALSE(w.grid.FlushIsOverdue(changed + DeviceGrid::kFlushInterval));
}

// Rows that go and come back between two hand-overs come back as new rows,
// as if the list view had seen them go; rows that stay keep their state.
TEST(DeviceGridTest, RowsThatComeAndGoLeaveTheSelectionOnTheRowsThatStay) {
  // In the case 5, 3, {{2, 6}} the drop to 2 rows leaves only item 0, so the item 3 that returns
  // with 6 rows is a new one and nothing is selected. In {{1, 4}} every item goes, and item 0 is
  // chosen as in a new list.
  const struct {
    const char* name;
    int rows;                                  // before, the header included
    int selected;                              // the item selected and focused then
    // Each inner list is applied before a single Flush: {{2, 6}} is two changes and one hand-over,
    // {{2}, {6}} two hand-overs.
    std::vector<std::vector<int>> hand_overs;  // the row counts set before each
    int items;
    int selected_after;  // -1: none
    int focused_after;
  } cases[] = {
      {"rows added below it", 4, 1, {{7}}, 6, 1, 1},
      {"rows taken away below it", 7, 1, {{3}}, 2, 1, 1},
      {"rows below it go and come back", 6, 1, {{3, 6}}, 5, 1, 1},
      {"it goes and comes back in one hand-over", 5, 3, {{2, 6}}, 5, -1, -1},
      {"it goes at one hand-over and comes back at the next", 5, 3, {{2}, {6}}, 5, -1, -1},
      {"it goes for good", 5, 3, {{3}}, 2, -1, -1},
      {"every row goes and comes back: as at the start", 5, 3, {{1, 4}}, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridWindow fresh;
    fresh.grid.SetRowCount(c.rows);
    fresh.grid.Flush();
    // Set on the list view itself and not through the grid, so the grid has to respect a state it
    // did not set.
    fresh.SelectAndFocus(c.selected);
    for (const auto& counts : c.hand_overs) {
      for (const int rows : counts) fresh.grid.SetRowCount(rows);
      fresh.grid.Flush();
    }
    EXPECT_EQ(fresh.Items(), c.items);
    EXPECT_EQ(fresh.Next(LVNI_SELECTED), c.selected_after);
    EXPECT_EQ(fresh.Next(LVNI_FOCUSED), c.focused_after);
  }
}

}  // namespace
}  // namespace vorlanth

namespace vorlanth {
namespace {

TEST(DeviceGridTest, CopiesTheFocusedRowsCellOrEveryRowWithTheHeader) {
  GridWindow w;
  w.grid.SetRowCount(4);
  for (int column = 0; column < 3; ++column) {
    const char* header[] = {"模块名", "模块IP", "模块MAC地址"};
    w.grid.SetCellText(0, column, header[column]);
  }
  w.grid.SetCellText(1, 0, "MOD1");
  w.grid.SetCellText(1, 1, "10.0.0.1");
  w.grid.SetCellText(1, 2, "0A:0B:0C:0D:00:01");
  w.grid.SetCellText(2, 0, "一号楼");
  w.grid.SetCellText(2, 1, "10.0.0.2");
  w.grid.SetCellText(2, 2, "0A:0B:0C:0D:00:02");
  w.grid.Flush();
  w.SelectAndFocus(1);
  const struct {
    const char* name;
    void (*copy)(const DeviceGrid&);
    const wchar_t* copied;
  } cases[] = {
      {"the focused row's MAC", [](const DeviceGrid& g) { g.CopyCell(1, 2); },
       L"0A:0B:0C:0D:00:02"},
      {"the focused row's name", [](const DeviceGrid& g) { g.CopyCell(1, 0); }, L"一号楼"},
      {"a cell pressed on in another row", [](const DeviceGrid& g) { g.CopyCell(0, 1); },
       L"10.0.0.1"},
      {"the whole list, its blank row left out", [](const DeviceGrid& g) { g.CopyWholeList(); },
       L"模块名\t模块IP\t模块MAC地址\r\nMOD1\t10.0.0.1\t0A:0B:0C:0D:00:01\r\n"
       L"一号楼\t10.0.0.2\t0A:0B:0C:0D:00:02\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.copy(w.grid);
    EXPECT_EQ(ClipboardText(), c.copied);
  }
}

}  // namespace
}  // namespace vorlanth

namespace vorlanth {
namespace {

// With more rows than it shows, and so a vertical scroll bar, the list
// keeps its columns inside and every MAC text fits its column whole,
// without its letters drawn closer.
TEST(DeviceGridTest, EveryMacFitsItsColumnWithOrWithoutAScrollBar) {
  for (const int modules : {3, 40}) {
    SCOPED_TRACE(modules);
    GridWindow w;
    w.grid.SetRowCount(modules + 1);
    for (int row = 1; row <= modules; ++row) {
      w.grid.SetCellText(row, 0, "MODULE " + std::to_string(row));
      w.grid.SetCellText(row, 2, "DD:DD:DD:DD:DD:" + std::to_string(10 + row));
    }
    w.grid.Flush();
    HWND list = w.List();
    HDC context = GetDC(list);
    const HGDIOBJ previous =
        SelectObject(context, PointerFrom<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE mac{};
    GetTextExtentPoint32W(context, L"DD:DD:DD:DD:DD:DD", 17, &mac);
    SelectObject(context, previous);
    ReleaseDC(list, context);
    EXPECT_GE(ListView_GetColumnWidth(list, 2), mac.cx + 2);
    RECT client;
    GetClientRect(list, &client);
    int total = 0;
    for (int column = 0; column < 3; ++column) total += ListView_GetColumnWidth(list, column);
    EXPECT_LE(total, client.right);
  }
}

}  // namespace
}  // namespace vorlanth
