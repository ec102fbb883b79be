// The log window: the hidden log's lines, read-only, in a window of its
// own beside the main one, which keeps its look. Opened with Ctrl+L or from
// the main window's system menu, closed with Escape or Ctrl+W as well as
// by its frame.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vorlanth {

class LogWindow {
 public:
  LogWindow() = default;
  ~LogWindow();
  LogWindow(const LogWindow&) = delete;
  LogWindow& operator=(const LogWindow&) = delete;

  // Shows the window (made the first time, owned by `owner`, at the
  // system's DPI, its text in `font`, which the owner keeps) with `lines`
  // in place of what it showed, and brings it to the front.
  void Show(HWND owner, HFONT font, const std::vector<std::string>& lines);
  // Hides the shown window for Escape or Ctrl+W pressed in it; false for
  // any other message, which the caller then dispatches.
  bool TakeClosingKey(const MSG& message);
  // Adds one line at the end while the window is shown.
  void AppendLine(const std::string& line);
  bool IsShown() const { return window_ != nullptr && IsWindowVisible(window_) != 0; }
  // The window, once made.
  HWND Window() const { return window_; }
  // The text it shows, lines ended by CR LF.
  std::wstring Text() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Make(HWND owner, HFONT font);

  HWND window_ = nullptr;
  HWND text_ = nullptr;
};

}  // namespace vorlanth
