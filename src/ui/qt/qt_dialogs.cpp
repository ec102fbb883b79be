/*
 * Builds message boxes on the stack and waits in exec() until each is dismissed. The two questions
 * share Ask and differ in icon and default button; the two notices share ShowOkBox. Each box
 * centres itself when shown, and a question box also notes a close from the title bar, so that Ask
 * can tell it from No.
 */
#include "ui/qt/qt_dialogs.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "ui/qt/qt_text.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace vorlanth {
namespace {

// One of the boxes' own texts in the window's language.
QString UiText(texts::Txt key) { return ToQString(ui::WindowText(key)); }

class CenteredBox : public QMessageBox {
 public:
  CenteredBox(QMessageBox::Icon icon, const QString& title, const std::string& text, QWidget* owner)
      : QMessageBox(icon, title, ToQString(text), QMessageBox::NoButton, owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The base class goes first because it settles the box's size, which the centring below needs.
    QMessageBox::showEvent(event);
    if (const QScreen* shown_on = screen()) {
      QRect outer = frameGeometry();
      // The frame is included in the centring, and move() places the frame's corner, so the two
      // agree.
      outer.moveCenter(shown_on->availableGeometry().center());
      move(outer.topLeft());
    }
  }
};

// Tells a close from the title bar (no answer) from Esc, which answers No.
class ConfirmBox : public CenteredBox {
 public:
  using CenteredBox::CenteredBox;
  bool ClosedWithoutAnswer() const { return closed_without_answer_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Must be read before the base handler, which records the escape button as clicked. After Esc
    // or a button press clickedButton() is already set here, so the flag stays false.
    if (clickedButton() == nullptr) closed_without_answer_ = true;
    CenteredBox::closeEvent(event);
  }

 private:
  bool closed_without_answer_ = false;
};

void ShowOkBox(QMessageBox::Icon icon, const std::string& message, QWidget* owner) {
  CenteredBox box(icon, ToQString(ui::kProgramTitle), message, owner);
  QPushButton* ok = box.addButton(UiText(texts::Txt::OkButton), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

QtDialogs::QtDialogs(QWidget* owner) : owner_(owner) {}

ui::ConfirmAnswer QtDialogs::Ask(QMessageBox::Icon icon, const std::string& question,
                                 ui::ConfirmAnswer by_default) {
  ConfirmBox box(icon, UiText(texts::Txt::ConfirmTitle), question, owner_);
  QPushButton* yes = box.addButton(UiText(texts::Txt::YesButton), QMessageBox::YesRole);
  QPushButton* no = box.addButton(UiText(texts::Txt::NoButton), QMessageBox::NoRole);
  box.setDefaultButton(by_default == ui::ConfirmAnswer::No ? no : yes);
  box.setEscapeButton(no);
  box.exec();
  // Comes before the button test: after a close from the title bar clickedButton() is the escape
  // button, No, and the answer would be No instead of Closed.
  if (box.ClosedWithoutAnswer()) return ui::ConfirmAnswer::Closed;
  return box.clickedButton() == no ? ui::ConfirmAnswer::No : ui::ConfirmAnswer::Yes;
}

ui::ConfirmAnswer QtDialogs::Confirm(const std::string& question) {
  return Ask(QMessageBox::Question, question, ui::ConfirmAnswer::Yes);
}

ui::ConfirmAnswer QtDialogs::Warn(const std::string& question) {
  return Ask(QMessageBox::Warning, question, ui::ConfirmAnswer::No);
}

void QtDialogs::Inform(const std::string& message) {
  ShowOkBox(QMessageBox::NoIcon, message, owner_);
}

void QtDialogs::ShowError(const std::string& message) {
  ShowOkBox(QMessageBox::Critical, message, owner_);
}

}  // namespace vorlanth
