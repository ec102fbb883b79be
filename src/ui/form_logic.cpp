#include "ui/form_logic.h"

#include <algorithm>
#include <exception>

#include "net/local_addresses.h"
#include "ui/window_language.h"

namespace vorlanth::ui {

FormLogic::FormLogic(FormSurface& surface, Dialogs& dialogs, UdpLink& link, RetransmitTimer& timer)
    : surface_(surface), dialogs_(&dialogs), controller_(table_, *this, link, timer) {}

template <typename Work>
void FormLogic::ShowingErrors(Work&& work) {
  try {
    work();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowUnknownErrorBox();
  }
}

void FormLogic::ShowErrorBox(const std::string& text) { ShowErrorBox(text, text); }

void FormLogic::ShowUnknownErrorBox() {
  // The hidden log keeps the window's own Chinese words, whatever the box
  // shows.
  ShowErrorBox(texts::Text(texts::Language::Chinese, texts::Txt::UnknownError),
               WindowText(texts::Txt::UnknownError));
}

void FormLogic::ShowErrorBox(const std::string& logged, const std::string& shown) {
  if (error_box_open_) {
    AddLogLine(logged);
    return;
  }
  error_box_open_ = true;
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{error_box_open_};
  try {
    dialogs_->ShowError(shown);
  } catch (...) {
    // Called from the handlers' catch blocks: nothing may leave here, and a
    // box that could not be shown leaves its text in the hidden log.
    AddLogLine(logged);
  }
}

// ---- View operations ----

void FormLogic::SetStatusText(const std::string& text) { surface_.SetStatusLine(text); }

void FormLogic::AddLogLine(const std::string& text) {
  hidden_log_.Append(text);
  if (log_listener_) log_listener_(text);
}

void FormLogic::AddSharedLogLine(const std::shared_ptr<const std::string>& line) {
  hidden_log_.AppendShared(line);
  if (log_listener_) log_listener_(*line);
}

void FormLogic::SetDeviceRowCount(int rows) {
  if (rows < 1) rows = 1;
  if (rows == DeviceListRows()) return;
  // The surface first: what it did not take is not remembered as shown.
  surface_.SetDeviceListRows(rows);
  // Rows that go forget what they showed, so rows that come back are written.
  shown_cells_.resize(static_cast<std::size_t>(rows));
}

void FormLogic::ShowCell(int row, int column, const std::string& text) {
  std::string& shown =
      shown_cells_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
  if (shown == text) return;
  surface_.SetDeviceListCell(row, column, text);
  shown = text;
}

void FormLogic::ShowDeviceRow(int row) {
  if (row < 1 || row >= DeviceListRows() || row >= DeviceTable::kRowCount) return;
  ShownRow& shown = shown_cells_[static_cast<std::size_t>(row)];
  const std::uint64_t version = table_.RowVersion(row);
  const bool shared = controller_.SharedModuleIds().IsShared(row);
  if (shown.record_version == version && shown.shared_id == shared) return;
  const DeviceRowTextCache::Row& texts = controller_.RowTexts(row);
  if (shown.drawn_from != texts.made_stamp || shown.shared_id != shared) {
    for (int column = 0; column < kDeviceListColumns; ++column) {
      ShowCell(row, column, texts.cells.Cell(column));
    }
    // The name says that more than one module answers under the row's ID.
    if (shared) ShowCell(row, 0, WindowText(texts::Txt::SharedIdMark, texts.cells.name));
    shown.drawn_from = texts.made_stamp;
  }
  shown.record_version = version;
  shown.shared_id = shared;
}

void FormLogic::FillSettings(int row) {
  FillBoxes(row);
  if (row >= 1 && row < DeviceListRows()) surface_.HighlightDeviceListRow(row);
}

void FormLogic::FillBoxes(int row) { surface_.SetSettingsBoxes(BoxTextsOf(table_.Row(row))); }

// ---- Event handlers ----

void FormLogic::FormCreate() {
  ShowingErrors([this] {
    table_.ResetAll();
    // The exchange controller is idle from its construction.
    SetDeviceRowCount(kDeviceListInitialRows);
    for (int column = 0; column < kDeviceListColumns; ++column) {
      ShowCell(0, column, WindowText(kDeviceListHeader[static_cast<std::size_t>(column)]));
    }
    surface_.SetStatusLine(std::string(kStatusAtStart));
  });
}

void FormLogic::Button1Click() {
  ShowingErrors([this] { controller_.StartSearch(); });
}

void FormLogic::Button2Click() {
  ShowingErrors([this] {
    // Read when the technician asks: an adapter may have come up since.
    std::string error;
    RunConfigureCommand(table_, controller_, *dialogs_, *this, ListLocalAddresses(error));
  });
}

void FormLogic::Button3Click() {
  ShowingErrors([this] { RunFactoryResetCommand(table_, controller_, *dialogs_); });
}

void FormLogic::Button4Click() {
  ShowingErrors([this] {
    if (ExitConfirmed(*dialogs_)) surface_.CloseForm();
  });
}

void FormLogic::StringGrid1MouseDown(PointerButton button, int row, int column) {
  ShowingErrors([this, button, row, column] {
    // A press the rule accepts has already made its row the list's current
    // one.
    if (!PressSelectsRow(button, row, column)) return;
    SelectListRow(row);
  });
}

void FormLogic::StringGrid1SelectCell(int column, int row) {
  ShowingErrors([this, column, row] {
    if (!PressSelectsRow(PointerButton::Left, row, column)) return;
    SelectListRow(row);
  });
}

void FormLogic::SelectListRow(int row) {
  if (row >= DeviceListRows()) return;
  table_.Select(row);
  // The press or the key has already moved the highlight there.
  FillBoxes(row);
}

void FormLogic::Timer1Timer() {
  ShowingErrors([this] { controller_.OnTick(); });
}

void FormLogic::IdUDPServer1UDPRead(std::span<const std::uint8_t> datagram) {
  ShowingErrors([this, datagram] { controller_.OnDatagram(datagram); });
}

void FormLogic::ReadOneTurn(DatagramSource& socket) {
  ShowingErrors([&socket] {
    // The time is looked at between slices only: a read can cost up to a
    // millisecond (under Wine), a look at the clock far less.
    const auto turn_end = std::chrono::steady_clock::now() + kReadingTurn;
    std::size_t taken = 0;
    while (taken < kDatagramsPerWakeUp) {
      const std::size_t slice = socket.DrainPendingDatagrams(kDatagramsPerSlice);
      taken += slice;
      if (slice < kDatagramsPerSlice || std::chrono::steady_clock::now() >= turn_end) break;
    }
  });
}

bool FormLogic::ReadWaitingDatagrams(DatagramSource& socket, std::size_t limit,
                                     std::optional<std::chrono::steady_clock::duration> within) {
  bool more = false;
  ShowingErrors([&socket, limit, within, &more] {
    const auto start = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    while (taken < limit) {
      const std::size_t asked = std::min(kDatagramsPerBurstSlice, limit - taken);
      const std::size_t slice = socket.DrainPendingDatagrams(asked);
      taken += slice;
      more = slice == asked;
      if (!more || (within && std::chrono::steady_clock::now() - start >= *within)) break;
    }
  });
  return more;
}

}  // namespace vorlanth::ui
