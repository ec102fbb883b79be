// Helpers for driving the real window in tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/Unit1.h"

namespace vorlanth::testing {

// Once a message box is the active modal widget, calls `answer` with it
// (from inside the box's own event loop). Returns a flag that tells whether
// that has happened.
inline std::shared_ptr<bool> AnswerNextBox(std::function<void(QMessageBox&)> answer) {
  auto answered = std::make_shared<bool>(false);
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answered, answer = std::move(answer)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    *answered = true;
    answer(*box);
  });
  poll->start();
  return answered;
}

// Lets the event loop run until `done` holds or `limit_ms` has passed.
inline bool RunEventsUntil(const std::function<bool()>& done, int limit_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

// Centre of a device-list cell; `row` counts the header as 0.
inline QPoint CellCentre(DeviceGrid& grid, int row, int column) {
  return grid.visualRect(grid.model()->index(row - 1, column)).center();
}

// A press and release of `button` on a device-list cell.
inline void PressCell(DeviceGrid& grid, Qt::MouseButton button, int row, int column = 0) {
  QTest::mousePress(grid.viewport(), button, {}, CellCentre(grid, row, column));
  QTest::mouseRelease(grid.viewport(), button, {}, CellCentre(grid, row, column));
}

// The texts of one device-list row (row 0 is the header).
inline std::vector<std::string> RowTexts(const DeviceGrid& grid, int row) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(grid.columnCount()));
  for (int column = 0; column < grid.columnCount(); ++column) {
    texts.push_back(grid.CellText(row, column).toStdString());
  }
  return texts;
}

// Edit1..Edit6.
inline std::vector<std::string> BoxTexts(const TForm1& form) {
  std::vector<std::string> texts;
  for (const QLineEdit* box :
       {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6}) {
    texts.push_back(box->text().toStdString());
  }
  return texts;
}

}  // namespace vorlanth::testing
