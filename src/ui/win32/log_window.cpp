#include "ui/win32/log_window.h"

#include "ui/win32/dpi_scale.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace vorlanth {
namespace {

constexpr wchar_t kLogWindowClass[] = L"VorlanthLog";
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Enough for the hidden log's lines; an edit control holds 32 KiB unless told.
constexpr WPARAM kMostCharacters = 4 * 1024 * 1024;

}  // namespace

LogWindow::~LogWindow() {
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
}

LRESULT CALLBACK LogWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (HWND text = GetWindow(window, GW_CHILD); text != nullptr) {
        MoveWindow(text, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      return 0;
    case WM_CLOSE:
      // Closing only hides it: the next Ctrl+L shows it again.
      ShowWindow(window, SW_HIDE);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void LogWindow::Make(HWND owner, HFONT font) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  window_class.lpszClassName = kLogWindowClass;
  RegisterClassExW(&window_class);
  const std::wstring title = Widen(ui::WindowText(texts::Txt::LogWindowTitle));
  const int dpi = SystemDpi();
  window_ = CreateWindowExW(0, kLogWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, Scaled(kWidth, dpi), Scaled(kHeight, dpi), owner,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  RECT inside{};
  GetClientRect(window_, &inside);
  text_ = CreateWindowExW(0, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                              ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                          0, 0, inside.right, inside.bottom, window_, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(text_, EM_SETLIMITTEXT, kMostCharacters, 0);
}

void LogWindow::Show(HWND owner, HFONT font, const std::vector<std::string>& lines) {
  if (window_ == nullptr) Make(owner, font);
  if (window_ == nullptr) return;
  if (!IsShown()) {
    std::wstring all;
    for (const std::string& line : lines) all += Widen(line) + L"\r\n";
    SetWindowTextW(text_, all.c_str());
  }
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

bool LogWindow::TakeClosingKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !IsShown()) return false;
  if (message.hwnd != window_ && IsChild(window_, message.hwnd) == 0) return false;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool other_modifier = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
  const bool closes = !other_modifier && ((message.wParam == VK_ESCAPE && !control) ||
                                          (message.wParam == 'W' && control));
  if (closes) ShowWindow(window_, SW_HIDE);
  return closes;
}

void LogWindow::AppendLine(const std::string& line) {
  if (!IsShown()) return;
  const std::wstring added = Widen(line) + L"\r\n";
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(text_));
  SendMessageW(text_, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(text_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
}

std::wstring LogWindow::Text() const {
  if (text_ == nullptr) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(text_)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(text_, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace vorlanth
