// The Windows program: its one window, Form1, running until that window
// closes. The program title "Vorlanth" is the title of its message boxes.
// "--language en" shows the window in English, "--language zh" (the
// default) in Chinese.
#include <windows.h>
//
#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/running_mark.h"
#include "ui/ui_language.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/win32_text.h"

namespace {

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
  const std::wstring code = LanguageArgument();
  const auto language = vorlanth::ui::UiLanguageNamed(vorlanth::Narrow(code));
  if (!language) {
    const std::wstring message = L"--language takes zh or en, not " + code;
    MessageBoxW(nullptr, message.c_str(), L"Vorlanth", MB_OK | MB_ICONSTOP);
    return 2;
  }
  vorlanth::ui::UseUiLanguage(*language);
  vorlanth::MarkProgramRunning();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  vorlanth::TForm1 Form1(instance);
  Form1.Show(show_command);
  return Form1.RunMessageLoop();
}
