// The program: the application titled "Vorlanth" and its one window, Form1,
// running until that window closes. --help and --version print and exit.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "ui/qt/Unit1.h"
#include "ui/qt/qt_text.h"
#include "ui/window_layout.h"

namespace {

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      "Finds the network modules of the NTP slave clocks on the local network and sets them "
      "up.\nStarted without options it opens its window.");
  // One dash and a word is one option, as Qt's own -platform or -reverse.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  parser.addVersionOption();
}

// Answers --help and --version (and exits) before the window's application
// exists, so that they need no display.
void AnswerInformationOptions(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(vorlanth::ToQString(vorlanth::ui::kProgramTitle));
  QCoreApplication::setApplicationVersion(VORLANTH_VERSION);
  AnswerInformationOptions(argc, argv);

  QApplication application(argc, argv);
  // What is left once Qt has taken its own options (-platform and the like)
  // must be none: anything else is reported and ends the program.
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(application);
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "vorlanth takes no arguments, only options (see --help): %s\n",
                 qPrintable(parser.positionalArguments().join(' ')));
    return 2;
  }

  vorlanth::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
