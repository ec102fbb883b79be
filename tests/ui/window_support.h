// Helpers for driving the real window in tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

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

}  // namespace vorlanth::testing
