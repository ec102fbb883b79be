/*
 * Takes a button's command through its question and checks in turn, ending it at the first that
 * fails, so the controller is reached only when all have passed.
 */
#include "ui/module_commands.h"

namespace vorlanth::ui {
namespace {

// Asks, then checks that a module is selected; true when the command goes on.
bool ConfirmedWithSelection(const DeviceTable& table, Dialogs& dialogs,
                            const std::string& question) {
  if (!GoesOn(dialogs.Confirm(question))) return false;
  // Row 0 is the list's header, so it can stand for no selection.
  if (table.SelectedRow() == 0) {
    dialogs.Inform(kNothingSelected);
    return false;
  }
  return true;
}

}  // namespace

void RunConfigureCommand(const DeviceTable& table, ExchangeController& controller, Dialogs& dialogs,
                         const SettingsBoxes& boxes) {
  if (!ConfirmedWithSelection(table, dialogs, kConfigureQuestion)) return;
  const SettingsCheck check = CheckSettings(boxes.ReadSettingsBoxes());
  // No settings means a box was rejected, and `rejection` then holds the text to show; this return
  // keeps the dereference below valid.
  if (!check.settings) {
    dialogs.Inform(check.rejection);
    return;
  }
  controller.StartConfigure(*check.settings);
}

void RunFactoryResetCommand(const DeviceTable& table, ExchangeController& controller,
                            Dialogs& dialogs) {
  if (!ConfirmedWithSelection(table, dialogs, kFactoryResetQuestion)) return;
  controller.StartFactoryReset();
}

bool ExitConfirmed(Dialogs& dialogs) { return GoesOn(dialogs.Confirm(kExitQuestion)); }

}  // namespace vorlanth::ui
