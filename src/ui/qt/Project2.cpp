// The program: the application titled "Vorlanth" and its one window, Form1,
// running until that window closes. --help and --version print and exit;
// --language en shows the window in English.
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/qt/Unit1.h"
#include "ui/qt/qt_text.h"
#include "ui/window_command_line.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace {

// Qt's own texts (the edit boxes' menu and the like) in the window's
// language: Chinese from the translation Debian ships, where it is
// installed; English is Qt's own.
void LoadQtTranslation(vorlanth::texts::Language language, QTranslator& translator) {
  if (language != vorlanth::texts::Language::Chinese) return;
  if (translator.load(QStringLiteral("qtbase_zh_CN"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

// The arguments after the program's name.
std::vector<std::string> ArgumentsAfterName(const QStringList& arguments) {
  std::vector<std::string> after;
  for (qsizetype i = 1; i < arguments.size(); ++i) after.push_back(arguments[i].toStdString());
  return after;
}

// Answers --help and --version (and exits) before the window's application
// exists, so that they need no display. Qt's own options are still among
// the arguments here; only a refused --language is told at once.
void AnswerInformationOptions(int argc, char** argv) {
  const vorlanth::ui::WindowCommandLine asked =
      vorlanth::ui::ReadWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (asked.ask == vorlanth::ui::CommandLineAsk::Help) {
    std::fputs(vorlanth::ui::WindowHelpText(asked.language, "vorlanth").c_str(), stdout);
    std::exit(0);
  }
  if (asked.ask == vorlanth::ui::CommandLineAsk::Version) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), VORLANTH_VERSION);
    std::exit(0);
  }
  if (asked.fault == vorlanth::ui::CommandLineFault::BadLanguage) {
    std::fprintf(stderr, "%s\n", asked.refusal.c_str());
    std::exit(2);
  }
}

bool IsOption(const char* argument, const char* name) {
  // Qt takes its options with one dash or two.
  if (argument[0] == '-' && argument[1] == '-') ++argument;
  return std::strcmp(argument, name) == 0;
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether Qt can open a window where it is asked to: the platform of the
// last -platform NAME on the command line, else QT_QPA_PLATFORM (a list of
// fallbacks separated by ';', each NAME or NAME:ARGUMENTS), else the
// default X11 or Wayland. X11 needs DISPLAY (or Qt's -display), Wayland
// WAYLAND_DISPLAY; Qt's other platforms (offscreen, vnc, ...) need neither.
// Without this check the window's application would abort with a message
// that speaks of reinstalling.
bool HasDisplay(int argc, char** argv) {
  QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  bool x_display = IsSet("DISPLAY");
  for (int i = 1; i + 1 < argc; ++i) {
    if (IsOption(argv[i], "-platform")) platforms = QString::fromLocal8Bit(argv[i + 1]);
    if (IsOption(argv[i], "-display")) x_display = true;
  }
  if (platforms.isEmpty()) return x_display || IsSet("WAYLAND_DISPLAY");
  for (const QString& platform : platforms.split(';', Qt::SkipEmptyParts)) {
    const QString name = platform.section(':', 0, 0);
    if (name == "xcb") {
      if (x_display) return true;
    } else if (name.startsWith("wayland")) {
      if (IsSet("WAYLAND_DISPLAY")) return true;
    } else {
      return true;
    }
  }
  return false;
}

// What Qt says on its windowless platform (a missing XDG_RUNTIME_DIR and
// the like) is about that platform, not the program: only its errors are
// shown.
void ShowOnlyErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

// The icon the desktop shows for the window, in every size rendered from
// packaging/icon/vorlanth.svg.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {VORLANTH_ICON_SIZES}) {
    icon.addFile(QStringLiteral(":/icons/vorlanth-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(vorlanth::ToQString(vorlanth::ui::kProgramTitle));
  QCoreApplication::setApplicationVersion(VORLANTH_VERSION);
  AnswerInformationOptions(argc, argv);

  // Without a display the arguments are still checked as Qt checks them,
  // on Qt's windowless platform (the last -platform wins), before the one
  // line that says why no window opens.
  const bool has_display = HasDisplay(argc, argv);
  std::vector<char*> arguments(argv, argv + argc);
  char platform_option[] = "-platform";
  char windowless_platform[] = "minimal";
  if (!has_display) {
    arguments.insert(arguments.end(), {platform_option, windowless_platform});
    qInstallMessageHandler(ShowOnlyErrors);
  }
  int argument_count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  QApplication application(argument_count, arguments.data());
  // What is left once Qt has taken its own options (-platform and the like)
  // must be the program's own: anything else is reported and ends the
  // program.
  const vorlanth::ui::WindowCommandLine asked =
      vorlanth::ui::ReadWindowCommandLine(ArgumentsAfterName(QCoreApplication::arguments()));
  if (asked.ask == vorlanth::ui::CommandLineAsk::Refuse) {
    std::fprintf(stderr, "%s\n", asked.refusal.c_str());
    return 2;
  }
  if (!has_display) {
    std::fprintf(stderr,
                 "vorlanth: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                 "not set); start it in a desktop session, or use vorlanth-cli\n");
    return 1;
  }

  // The desktop's menu entry, so that the shell shows the window under the
  // entry's name and icon.
  QGuiApplication::setDesktopFileName(VORLANTH_DESKTOP_FILE_NAME);
  QApplication::setWindowIcon(ApplicationIcon());
  vorlanth::ui::UseWindowLanguage(asked.language);
  QTranslator qt_texts;
  LoadQtTranslation(asked.language, qt_texts);
  vorlanth::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
