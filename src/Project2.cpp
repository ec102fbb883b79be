// The program: the application titled "Vorlanth" and its one window, Form1,
// running until that window closes.
#include <QApplication>

#include "ui/qt/Unit1.h"
#include "ui/qt/qt_text.h"
#include "ui/window_layout.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(vorlanth::ToQString(vorlanth::ui::kProgramTitle));
  vorlanth::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
