/*
 * An event filter, parented to the button it watches, turns a plain Enter key press into a click
 * and lets all other events through.
 */
#include "ui/qt/button_keys.h"

#include <QEvent>
#include <QKeyEvent>

namespace vorlanth {
namespace {

class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QPushButton& button) : QObject(&button), button_(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad Enter carries KeypadModifier, so that bit is ignored; Ctrl+Enter and the repeats of a
    // held key do not click.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) {
      return false;
    }
    button_.click();
    return true;
  }

 private:
  QPushButton& button_;
};

}  // namespace

void PressWithEnter(QPushButton& button) { button.installEventFilter(new EnterPresses(button)); }

}  // namespace vorlanth
