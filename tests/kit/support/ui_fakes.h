// Stand-ins for the window's dialogs and settings boxes, for running the
// module commands and the window without real message boxes.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/module_commands.h"

namespace vorlanth::testing {

// Answers confirmations from a queue (Yes once it is empty) and records
// every box, in order, as "confirm:...", "inform:..." or "error:...".
class ScriptedDialogs : public ui::Dialogs {
 public:
  ui::ConfirmAnswer Confirm(const std::string& question) override {
    shown.push_back("confirm:" + question);
    if (while_confirming) while_confirming();
    if (answers.empty()) return ui::ConfirmAnswer::Yes;
    const ui::ConfirmAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Inform(const std::string& message) override { shown.push_back("inform:" + message); }
  void ShowError(const std::string& message) override {
    shown.push_back("error:" + message);
    if (while_showing_error) while_showing_error();
  }

  std::deque<ui::ConfirmAnswer> answers;
  // Run while a confirmation or an error box is open, as the window's ticks
  // and datagrams do.
  std::function<void()> while_confirming;
  std::function<void()> while_showing_error;
  std::vector<std::string> shown;
};

class FakeBoxes : public ui::SettingsBoxes {
 public:
  ui::SettingsTexts ReadSettingsBoxes() const override { return texts; }
  ui::SettingsTexts texts;
};

}  // namespace vorlanth::testing
