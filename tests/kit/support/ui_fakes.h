// Stand-ins for the window's view, dialogs and settings boxes, for running
// the controller, the module commands and the window without a window.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/burst_reading.h"
#include "ui/exchange_view.h"
#include "ui/module_commands.h"

namespace vorlanth::testing {

// Keeps every view call, in order, as one text: "status:...", "log:...",
// "rows:N", "show:R", "fill:R", "differs:...".
class RecordingView : public ui::ExchangeView {
 public:
  void SetStatusText(const std::string& text) override { events.push_back("status:" + text); }
  void AddLogLine(const std::string& text) override { events.push_back("log:" + text); }
  void SetDeviceRowCount(int rows) override { events.push_back("rows:" + std::to_string(rows)); }
  void ShowDeviceRow(int row) override { events.push_back("show:" + std::to_string(row)); }
  void FillSettings(int row) override { events.push_back("fill:" + std::to_string(row)); }
  void TellReplyDiffers(const std::string& text) override { events.push_back("differs:" + text); }

  // The events recorded since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }

  std::vector<std::string> events;
};

// The socket's watch and the burst delay, recorded as "watch:on",
// "watch:off", "delay MS" and "cancel"; `watching` and `delay_running` tell
// their state.
class FakeWakeUps : public ui::ReadingWakeUps {
 public:
  void WatchSocket(bool on) override {
    watching = on;
    events.emplace_back(on ? "watch:on" : "watch:off");
  }
  void StartBurstDelay(std::chrono::milliseconds delay) override {
    delay_running = true;
    events.push_back("delay " + std::to_string(delay.count()));
  }
  void CancelBurstDelay() override {
    delay_running = false;
    events.emplace_back("cancel");
  }

  bool watching = true;
  bool delay_running = false;
  std::vector<std::string> events;
};

// Answers confirmations and warnings from a queue (once it is empty, with
// their default button: Yes for a confirmation, No for a warning) and
// records every box, in order, as "confirm:...", "warn:...", "inform:..."
// or "error:...".
class ScriptedDialogs : public ui::Dialogs {
 public:
  ui::ConfirmAnswer Confirm(const std::string& question) override {
    shown.push_back("confirm:" + question);
    return Answer(ui::ConfirmAnswer::Yes);
  }
  ui::ConfirmAnswer Warn(const std::string& question) override {
    shown.push_back("warn:" + question);
    return Answer(ui::ConfirmAnswer::No);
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

 private:
  ui::ConfirmAnswer Answer(ui::ConfirmAnswer by_default) {
    if (while_confirming) while_confirming();
    if (answers.empty()) return by_default;
    const ui::ConfirmAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class FakeBoxes : public ui::SettingsBoxes {
 public:
  ui::BoxTexts ReadSettingsBoxes() const override { return texts; }
  ui::BoxTexts texts;
};

}  // namespace vorlanth::testing
