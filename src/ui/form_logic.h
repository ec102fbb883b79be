// Everything the window Form1 does that is not drawing or wiring, shared by
// every front end: it holds the device table, the hidden log and the
// exchange controller, implements the view operations the controller
// reports through, and runs the window's event handlers. A front end draws
// through the FormSurface it implements and calls the handlers from its
// events.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exchange_ports.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"
#include "ui/hidden_log.h"
#include "ui/module_commands.h"
#include "ui/record_texts.h"
#include "ui/row_selection.h"
#include "ui/settings_box_check.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {

// What a front end draws. Texts are UTF-8.
class FormSurface {
 public:
  virtual ~FormSurface() = default;
  // The device list's rows, its header row 0 included. Rows it gains are
  // blank.
  virtual void SetDeviceListRows(int rows) = 0;
  // One cell; row 0 is the header. Only called with rows the list has.
  virtual void SetDeviceListCell(int row, int column, const std::string& text) = 0;
  // Makes data row `row` the list's highlighted, current one, as a press on
  // it would, without it counting as the operator's press or key. Only
  // called with rows the list has.
  virtual void HighlightDeviceListRow(int row) = 0;
  // Edit1..Edit6.
  virtual void SetSettingsBoxes(const BoxTexts& texts) = 0;
  virtual BoxTexts SettingsBoxTexts() const = 0;
  // Label9.
  virtual void SetStatusLine(const std::string& text) = 0;
  // Closes the window, which ends the program.
  virtual void CloseForm() = 0;
};

class FormLogic final : public ExchangeView, private SettingsBoxes {
 public:
  // How much one turn of reading takes (ReadOneTurn): slices of
  // kDatagramsPerSlice, until a slice comes back short, kDatagramsPerWakeUp
  // have been taken or kReadingTurn has passed, whichever is first. The
  // front end's notification comes again while more are queued, so between
  // turns its event loop runs the timers, the repaints and the operator's
  // input: a whole LAN answering at once, or a flood, cannot hold the
  // window for long, however much a single read costs.
  static constexpr std::size_t kDatagramsPerWakeUp = 64;
  static constexpr std::size_t kDatagramsPerSlice = 8;
  static constexpr std::chrono::milliseconds kReadingTurn{8};
  // As many as one receive call takes on Linux.
  static constexpr std::size_t kDatagramsPerBurstSlice = 16;

  FormLogic(FormSurface& surface, Dialogs& dialogs, UdpLink& link, RetransmitTimer& timer);
  FormLogic(const FormLogic&) = delete;
  FormLogic& operator=(const FormLogic&) = delete;

  // Boxes are shown through `dialogs` from now on.
  void UseDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
  // Each line the hidden log takes from now on goes to `listener` too (a
  // log window); an empty one stops that.
  void SetLogListener(std::function<void(const std::string&)> listener) {
    log_listener_ = std::move(listener);
  }

  // ExchangeView.
  void SetStatusText(const std::string& text) override;
  void AddLogLine(const std::string& text) override;
  void AddSharedLogLine(const std::shared_ptr<const std::string>& line) override;
  void SetDeviceRowCount(int rows) override;
  void ShowDeviceRow(int row) override;
  // The boxes, and the highlight: the controller fills them for the row it
  // selected (a search's end, a reply of the selected module), which the
  // list is to show as the selected one, whichever row was highlighted.
  void FillSettings(int row) override;
  void TellReplyDiffers(const std::string& text) override { dialogs_->Inform(text); }

  // The window's event handlers. None lets an exception out: whatever a
  // handler meets (a socket error or any other failure) ends it with the
  // error box showing its text, and the window goes on.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void StringGrid1MouseDown(PointerButton button, int row, int column);
  // The keyboard moved the list's current cell to `row` (Up, Down, Home,
  // End, Page Up, Page Down and their Ctrl forms), or Enter or Space was
  // pressed on it: that row's module is selected as a left press on it
  // would select it. The header and rows outside the list select nothing.
  void StringGrid1SelectCell(int column, int row);
  void Timer1Timer();
  void IdUDPServer1UDPRead(std::span<const std::uint8_t> datagram);
  // The socket has datagrams waiting: one turn of reading, as above. A
  // failure of the socket itself (SocketError) shows the error box, as every
  // other handler's does; a receive error of one datagram is the socket's
  // to log, and reading goes on.
  void ReadOneTurn(DatagramSource& socket);
  // The datagrams waiting, in slices of kDatagramsPerBurstSlice, until a
  // slice comes back short, `limit` have been taken or, when given,
  // `within` has passed; failures are handled as in ReadOneTurn
  // (BurstReading's bursts and its reading before a tick). Returns whether
  // more may be waiting: the last slice came back full.
  bool ReadWaitingDatagrams(DatagramSource& socket, std::size_t limit,
                            std::optional<std::chrono::steady_clock::duration> within = {});

  // The error box with `text`. While one is already open the text goes to
  // the hidden log instead: a fault met on every tick or datagram must not
  // pile up boxes behind the one the operator has not closed yet. So does
  // the text of a box that fails to show.
  void ShowErrorBox(const std::string& text);
  // The same for a failure that carries no text of its own (something
  // thrown that is no std::exception).
  void ShowUnknownErrorBox();

  const DeviceTable& Table() const { return table_; }
  const ExchangeController& Controller() const { return controller_; }
  const HiddenLog& Log() const { return hidden_log_; }
  int DeviceListRows() const { return static_cast<int>(shown_cells_.size()); }

 private:
  // SettingsBoxes.
  BoxTexts ReadSettingsBoxes() const override { return surface_.SettingsBoxTexts(); }

  // Runs one handler's work; any exception it raises ends it with the error
  // box.
  template <typename Work>
  void ShowingErrors(Work&& work);
  // The error box showing `shown`; `logged` is what the hidden log keeps of
  // it when the box is not shown.
  void ShowErrorBox(const std::string& logged, const std::string& shown);
  // Selects the module of data row `row` and fills the boxes from it; a
  // row past the list's end selects nothing.
  void SelectListRow(int row);
  // Fills the six boxes from table row `row`.
  void FillBoxes(int row);
  // Writes a cell unless it already shows `text`.
  void ShowCell(int row, int column, const std::string& text);

  FormSurface& surface_;
  Dialogs* dialogs_;
  DeviceTable table_;
  HiddenLog hidden_log_;
  // What each row of the list shows, header row first: the text of each
  // cell, the making of the controller's row texts all its cells were last
  // drawn from and the version of the record they were made from (0: none),
  // so that a row whose record did not change since costs one comparison.
  struct ShownRow {
    std::array<std::string, kDeviceListColumns> cells;
    std::uint64_t drawn_from = 0;
    std::uint64_t record_version = 0;
    bool shared_id = false;
  };
  std::vector<ShownRow> shown_cells_;
  ExchangeController controller_;
  bool error_box_open_ = false;
  std::function<void(const std::string&)> log_listener_;
};

}  // namespace vorlanth::ui
