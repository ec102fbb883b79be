// The Windows program: its one window, Form1, running until that window
// closes. The program title "Vorlanth" is the title of its message boxes.
#include <windows.h>
//
#include <commctrl.h>

#include "app/running_mark.h"
#include "ui/win32/Unit1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  vorlanth::MarkProgramRunning();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  vorlanth::TForm1 Form1(instance);
  Form1.Show(show_command);
  return Form1.RunMessageLoop();
}
