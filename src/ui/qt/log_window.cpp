/*
 * A read-only text widget, made a window of its own, shows log lines as plain text. ShowLines and
 * AppendLine both add through appendPlainText, so the block limit set in the constructor holds for
 * either.
 */
#include "ui/qt/log_window.h"

#include <QFontDatabase>
#include <QKeyEvent>

#include "ui/hidden_log.h"
#include "ui/qt/qt_text.h"
#include "ui/window_language.h"

namespace vorlanth {

LogWindow::LogWindow(QWidget* owner) : QPlainTextEdit(owner) {
  // A widget with a parent is otherwise drawn inside it; this flag gives it its own frame while
  // the parent still owns it.
  setWindowFlag(Qt::Window);
  setObjectName(QStringLiteral("LogWindow"));
  setWindowTitle(ToQString(ui::WindowText(texts::Txt::LogWindowTitle)));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setMaximumBlockCount(static_cast<int>(ui::HiddenLog::kDefaultCapacity));
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  resize(640, 360);
}

void LogWindow::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if ((event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
      (event->key() == Qt::Key_W && modifiers == Qt::ControlModifier)) {
    // The constructor does not set WA_DeleteOnClose, so closing hides the window and keeps its
    // lines.
    close();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void LogWindow::ShowLines(const std::vector<std::string>& lines) {
  clear();
  for (const std::string& line : lines) appendPlainText(ToQString(line));
}

void LogWindow::AppendLine(const std::string& line) { appendPlainText(ToQString(line)); }

}  // namespace vorlanth
