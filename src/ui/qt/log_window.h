// The log window: the hidden log's lines, read-only, in a window of its
// own beside the main one, which keeps its look. Opened with Ctrl+L,
// closed with Escape or Ctrl+W as well as by its frame.
#pragma once

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <vector>

namespace vorlanth {

class LogWindow : public QPlainTextEdit {
 public:
  // A window of its own that `owner` closes with it.
  explicit LogWindow(QWidget* owner);

  // Shows `lines` in place of what it showed.
  void ShowLines(const std::vector<std::string>& lines);
  // Adds one line at the end; the oldest go once the hidden log's number
  // of lines is shown.
  void AppendLine(const std::string& line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vorlanth
