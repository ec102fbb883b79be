#include "ui/win32/win32_dialogs.h"

#include <algorithm>
#include <string>

#include "ui/win32/dpi_scale.h"
#include "ui/win32/font_quality.h"
#include "ui/win32/pointer_from.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace vorlanth {
namespace {

// At 96 DPI; scaled to the system's.
constexpr int kMarginAt96 = 12;
constexpr int kButtonWidthAt96 = 75;
constexpr int kButtonHeightAt96 = 23;
constexpr int kButtonGapAt96 = 8;
constexpr int kWidestTextAt96 = 420;

struct ConfirmState {
  std::wstring question;
  HFONT font = nullptr;
  LPCWSTR icon = IDI_QUESTION;
  int default_button = IDYES;
};

// The work area of the monitor the dialog is on.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in first.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

HWND AddControl(HWND dialog, const wchar_t* window_class, const wchar_t* text, DWORD style, int id,
                const RECT& place, HFONT font) {
  HWND control =
      CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, dialog,
                      PointerFrom<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// Puts the icon, the question and the two buttons in place, sizes the
// dialog around them and centres it on the screen.
void LayOutConfirm(HWND dialog, const ConfirmState& state) {
  const int dpi = SystemDpi();
  const int margin = Scaled(kMarginAt96, dpi);
  // The system's icons are drawn at its icon size, which follows its DPI.
  const int icon_size = GetSystemMetrics(SM_CXICON);
  const int button_width = Scaled(kButtonWidthAt96, dpi);
  const int button_height = Scaled(kButtonHeightAt96, dpi);
  const int button_gap = Scaled(kButtonGapAt96, dpi);
  const int widest_text = Scaled(kWidestTextAt96, dpi);
  SetWindowTextW(dialog, Widen(ui::WindowText(texts::Txt::ConfirmTitle)).c_str());

  HDC context = GetDC(dialog);
  HGDIOBJ previous = SelectObject(context, state.font);
  RECT text{0, 0, widest_text, 0};
  DrawTextW(context, state.question.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(context, previous);
  ReleaseDC(dialog, context);

  const int text_left = margin + icon_size + margin;
  const int text_height = std::max<int>(text.bottom, icon_size);
  const int text_top = margin + (text_height - text.bottom) / 2;
  const int buttons_width = 2 * button_width + button_gap;
  const int client_width =
      std::max<int>(text_left + text.right + margin, buttons_width + 2 * margin);
  const int buttons_top = margin + text_height + margin;
  const int client_height = buttons_top + button_height + margin;

  HWND icon = AddControl(dialog, L"STATIC", nullptr, SS_ICON, -1,
                         {margin, margin, margin + icon_size, margin + icon_size}, state.font);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, state.icon)), 0);
  AddControl(dialog, L"STATIC", state.question.c_str(), SS_LEFT | SS_NOPREFIX, -1,
             {text_left, text_top, text_left + text.right, text_top + text.bottom}, state.font);
  const int yes_left = (client_width - buttons_width) / 2;
  const auto push_style = [&state](int id) {
    return static_cast<DWORD>(state.default_button == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  };
  HWND yes = AddControl(
      dialog, L"BUTTON", Widen(ui::WindowText(texts::Txt::YesButton)).c_str(),
      push_style(IDYES) | WS_TABSTOP | WS_GROUP, IDYES,
      {yes_left, buttons_top, yes_left + button_width, buttons_top + button_height}, state.font);
  const int no_left = yes_left + button_width + button_gap;
  HWND no = AddControl(dialog, L"BUTTON", Widen(ui::WindowText(texts::Txt::NoButton)).c_str(),
                       push_style(IDNO) | WS_TABSTOP, IDNO,
                       {no_left, buttons_top, no_left + button_width, buttons_top + button_height},
                       state.font);
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(state.default_button), 0);

  RECT outer{0, 0, client_width, client_height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const RECT screen = WorkAreaOf(dialog);
  SetWindowPos(dialog, nullptr, screen.left + (screen.right - screen.left - width) / 2,
               screen.top + (screen.bottom - screen.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(state.default_button == IDNO ? no : yes);
}

INT_PTR CALLBACK ConfirmProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      LayOutConfirm(dialog, *PointerFrom<const ConfirmState*>(lparam));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
          EndDialog(dialog, IDYES);
          return TRUE;
        case IDNO:
        case IDCANCEL:  // Esc
          EndDialog(dialog, IDNO);
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // The title bar's close button (or Alt+F4): no answer. Handled here,
      // the dialog manager does not turn it into IDCANCEL, which is Esc's.
      EndDialog(dialog, IDCLOSE);
      return TRUE;
  }
  return FALSE;
}

// An empty dialog template: the controls are made in pixels once the
// question's size is known.
struct alignas(DWORD) EmptyDialogTemplate {
  // The three zero words must follow the header directly: no menu, the standard dialog class, an
  // empty title.
  DLGTEMPLATE header;
  WORD menu = 0;
  WORD window_class = 0;
  WORD title = 0;
};

HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  metrics.lfMessageFont.lfQuality = QualityForPixels(metrics.lfMessageFont.lfHeight);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

void ShowOkBox(HWND owner, const std::string& message, UINT icon) {
  const std::wstring title = Widen(ui::kProgramTitle);
  MessageBoxW(owner, Widen(message).c_str(), title.c_str(), MB_OK | icon);
}

ui::ConfirmAnswer AskYesNo(HWND owner, ConfirmState state) {
  EmptyDialogTemplate dialog{};
  dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialog.header, owner,
                                                 ConfirmProc, reinterpret_cast<LPARAM>(&state));
  DeleteObject(state.font);
  switch (answer) {
    case IDYES:
      return ui::ConfirmAnswer::Yes;
    case IDCLOSE:
      return ui::ConfirmAnswer::Closed;
    default:
      // No, or the dialog could not be shown (0 or -1): nothing is done
      // without the question having been put.
      return ui::ConfirmAnswer::No;
  }
}

}  // namespace

ui::ConfirmAnswer Win32Dialogs::Confirm(const std::string& question) {
  return AskYesNo(owner_, ConfirmState{Widen(question), MessageFont(), IDI_QUESTION, IDYES});
}

ui::ConfirmAnswer Win32Dialogs::Warn(const std::string& question) {
  return AskYesNo(owner_, ConfirmState{Widen(question), MessageFont(), IDI_WARNING, IDNO});
}

void Win32Dialogs::Inform(const std::string& message) { ShowOkBox(owner_, message, 0); }

void Win32Dialogs::ShowError(const std::string& message) {
  ShowOkBox(owner_, message, MB_ICONSTOP);
}

}  // namespace vorlanth
