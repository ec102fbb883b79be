// The Windows program: its one window, Form1, running until that window
// closes. The program title "Vorlanth" is the title of its message boxes.
// "--language en" shows the window in English, "--language zh" (the
// default) in Chinese; "--version" prints the program's version and commit,
// "--help" the help, and either opens no window, nor does a refused option
// or argument.
#include <windows.h>
//
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/running_mark.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/win32_text.h"
#include "ui/window_command_line.h"
#include "ui/window_language.h"

namespace {

constexpr std::string_view kVersionLine = "Vorlanth " VORLANTH_VERSION "\n";

// The arguments after the program's name, as UTF-8.
std::vector<std::string> ArgumentsAfterName() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> after;
  if (arguments == nullptr) return after;
  for (int i = 1; i < count; ++i) after.push_back(vorlanth::Narrow(arguments[i]));
  LocalFree(arguments);
  return after;
}

// A window program has no console of its own: `text` goes to the standard
// stream it was given (a pipe or a file), else to the console of the
// program that started it, else into a message box with `icon`.
void Tell(std::string_view text, DWORD stream, UINT icon) {
  HANDLE out = GetStdHandle(stream);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    out = GetStdHandle(stream);
  }
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE &&
      WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    return;
  }
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::wstring shown = vorlanth::Widen(text);
  MessageBoxW(nullptr, shown.c_str(), L"Vorlanth", MB_OK | icon);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  const vorlanth::ui::WindowCommandLine asked =
      vorlanth::ui::ReadWindowCommandLine(ArgumentsAfterName());
  switch (asked.ask) {
    case vorlanth::ui::CommandLineAsk::Help:
      Tell(vorlanth::ui::WindowHelpText(asked.language, "vorlanth.exe"), STD_OUTPUT_HANDLE,
           MB_ICONINFORMATION);
      return 0;
    case vorlanth::ui::CommandLineAsk::Version:
      Tell(kVersionLine, STD_OUTPUT_HANDLE, MB_ICONINFORMATION);
      return 0;
    case vorlanth::ui::CommandLineAsk::Refuse:
      Tell(asked.refusal + "\n", STD_ERROR_HANDLE, MB_ICONSTOP);
      return 2;
    case vorlanth::ui::CommandLineAsk::OpenWindow:
      break;
  }
  vorlanth::ui::UseWindowLanguage(asked.language);
  vorlanth::MarkProgramRunning();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  vorlanth::TForm1 Form1(instance);
  Form1.Show(show_command);
  return Form1.RunMessageLoop();
}
