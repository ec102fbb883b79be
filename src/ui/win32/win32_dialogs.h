// The window's modal boxes in Win32, centred on the screen. Each runs its
// own message loop, which goes on dispatching the main window's timer and
// socket messages, so an exchange keeps running while a box is open.
#pragma once

#include <windows.h>

#include "ui/module_commands.h"

namespace vorlanth {

class Win32Dialogs : public ui::Dialogs {
 public:
  // Boxes are modal over `owner` (which may be set later, once it exists).
  explicit Win32Dialogs(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  // A small dialog of its own, titled "Confirm", with the question icon,
  // "&Yes" (the default button, taken by Enter) and "&No" (taken by Esc).
  // A message box with Yes and No cannot be closed from its title bar, and
  // that close must count as no answer, so the standard box does not serve.
  ui::ConfirmAnswer Confirm(const std::string& question) override;
  // The same dialog with the warning icon and "&No" the default button.
  ui::ConfirmAnswer Warn(const std::string& question) override;
  // MessageBox titled with the program title, no icon, one OK button.
  void Inform(const std::string& message) override;
  // MessageBox titled with the program title, the stop icon, one OK button.
  void ShowError(const std::string& message) override;

 private:
  HWND owner_;
};

}  // namespace vorlanth
