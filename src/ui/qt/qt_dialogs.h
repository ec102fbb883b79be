// The window's modal boxes as Qt message boxes, centred on the screen.
// Each runs its own event loop, so timer ticks and datagrams go on being
// handled while it is open.
#pragma once

#include <QMessageBox>
#include <QWidget>

#include "ui/module_commands.h"

namespace vorlanth {

class QtDialogs : public ui::Dialogs {
 public:
  // Boxes are modal over `owner`.
  explicit QtDialogs(QWidget* owner);

  // "Confirm" with a question icon; "&Yes" is the default (Enter), "&No"
  // is taken by Esc; closing the box from its title bar gives no answer.
  ui::ConfirmAnswer Confirm(const std::string& question) override;
  // As Confirm, with a warning icon and "&No" the default.
  ui::ConfirmAnswer Warn(const std::string& question) override;
  // The program title, no icon, one "OK".
  void Inform(const std::string& message) override;
  // The program title, a stop icon, one "OK".
  void ShowError(const std::string& message) override;

 private:
  ui::ConfirmAnswer Ask(QMessageBox::Icon icon, const std::string& question,
                        ui::ConfirmAnswer by_default);

  QWidget* owner_;
};

}  // namespace vorlanth
