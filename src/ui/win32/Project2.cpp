// The Windows program: its one window, Form1, running until that window
// closes. The program title "Vorlanth" is the title of its message boxes.
// "--language en" shows the window in English, "--language zh" (the
// default) in Chinese; "--version" prints the program's version and commit
// and opens no window.
#include <windows.h>
//
#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/running_mark.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace {

constexpr std::string_view kVersionLine = "Vorlanth " VORLANTH_VERSION "\n";

// True when "--version" is on the command line.
bool VersionAsked() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  bool asked = false;
  for (int i = 1; i < count; ++i) asked = asked || std::wstring_view(arguments[i]) == L"--version";
  LocalFree(arguments);
  return asked;
}

// A window program has no console of its own: the line goes to the standard
// output it was given (a pipe or a file), else to the console of the
// program that started it, else into a message box.
void ShowVersion() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    out = GetStdHandle(STD_OUTPUT_HANDLE);
  }
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE &&
      WriteFile(out, kVersionLine.data(), static_cast<DWORD>(kVersionLine.size()), &written,
                nullptr)) {
    return;
  }
  const std::wstring text = vorlanth::Widen(kVersionLine.substr(0, kVersionLine.size() - 1));
  MessageBoxW(nullptr, text.c_str(), L"Vorlanth", MB_OK | MB_ICONINFORMATION);
}

// The value of the last "--language CODE" or "--language=CODE" on the
// command line; "zh" without one.
std::wstring LanguageArgument() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring value = L"zh";
  if (arguments == nullptr) return value;
  constexpr std::wstring_view kOption = L"--language";
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument = arguments[i];
    if (argument == kOption && i + 1 < count) {
      value = arguments[++i];
    } else if (argument.starts_with(kOption) && argument.size() > kOption.size() &&
               argument[kOption.size()] == L'=') {
      value = argument.substr(kOption.size() + 1);
    }
  }
  LocalFree(arguments);
  return value;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  if (VersionAsked()) {
    ShowVersion();
    return 0;
  }
  const std::wstring code = LanguageArgument();
  const auto language = vorlanth::texts::LanguageNamed(vorlanth::Narrow(code));
  if (!language) {
    const std::wstring message = L"--language takes zh or en, not " + code;
    MessageBoxW(nullptr, message.c_str(), L"Vorlanth", MB_OK | MB_ICONSTOP);
    return 2;
  }
  vorlanth::ui::UseWindowLanguage(*language);
  vorlanth::MarkProgramRunning();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  vorlanth::TForm1 Form1(instance);
  Form1.Show(show_command);
  return Form1.RunMessageLoop();
}
