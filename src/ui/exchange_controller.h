// The window's exchanges with the modules, one at a time, over its device
// table and view: builds the request from the table, runs it as an Exchange
// (sent, repeated on every timer tick, given up on the eleventh tick), and
// takes the replies into the table, the list and the log as they arrive.
//
// All calls come from the UI thread, one event at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange.h"
#include "engine/exchange_ports.h"
#include "protocol/module_frame.h"
#include "texts/texts.h"
#include "ui/device_table.h"
#include "ui/exchange_view.h"
#include "ui/record_texts.h"
#include "ui/shared_ids.h"

namespace vorlanth::ui {

// Reply code and texts' keys of one of the two exchanges that address one
// module.
struct TargetedExchangeTexts;

enum class ExchangeMode : std::int32_t {
  Idle = 0,
  Search = 1,
  Configure = 2,
  FactoryReset = 3,
};

class ExchangeController {
 public:
  static constexpr int kTimerPeriodMs = Exchange::kTimerPeriodMs;
  static constexpr int kTickLimit = Exchange::kTickLimit;

  ExchangeController(DeviceTable& table, ExchangeView& view, UdpLink& link, RetransmitTimer& timer);

  // Tells `observer` (or nobody, for nullptr) of each search answer and
  // exchange end, and lets it turn a matching reply down.
  void SetObserver(ExchangeObserver* observer) { observer_ = observer; }

  // Each start operation replaces whatever exchange was running. Each throws
  // SocketError when the socket cannot be opened (nothing is sent, the mode
  // is unchanged) or when the first send fails (the new exchange stays in
  // force and the next tick sends again).
  void StartSearch();
  // Addresses the selected module; the caller ensures one is selected.
  void StartConfigure(const ModuleSettings& settings);
  void StartFactoryReset();

  // One retransmission. Throws SocketError for the first failed send of an
  // exchange, after the tick has been counted; later failures are only logged.
  void OnTick();
  // One received datagram, of any length; `origin` is only passed on to the
  // observer.
  void OnDatagram(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin = {});
  // Ends the running exchange without an outcome: the timer stops and the
  // mode goes idle; nothing is shown, logged or observed.
  void Abandon();

  ExchangeMode Mode() const { return mode_; }
  std::int32_t TickCount() const { return exchange_.TickCount(); }
  // The latest exchange's request, as it goes out; empty before the first.
  std::vector<std::uint8_t> OutgoingText() const;
  // The row a configure or factory reset addresses, fixed when it starts.
  std::int32_t TargetRow() const { return target_row_; }
  // What list row `row` (1 ..) shows of its record now: its cells, the
  // stamp of their making and its log lines, kept per row and made afresh
  // only as DeviceRowTextCache says. The list and the search's log
  // lines both take them from here, so a record is read and its texts made
  // once for both.
  const DeviceRowTextCache::Row& RowTexts(int row);
  // The module MACs the last search saw under each row's ID.
  const SharedIds& SharedModuleIds() const { return shared_ids_; }

 private:
  // The only places the mode changes: the timer runs exactly while it is not
  // idle.
  void BeginExchange(ExchangeMode mode, texts::Txt status);
  void EndExchange();

  void HandleSendFailure(const SocketError& error);

  void SearchIntake(const ModuleFrame& frame, std::span<const std::uint8_t> datagram,
                    const DatagramOrigin& origin);
  void RewriteDeviceList();
  void EndSearch();
  // Notes the module MAC a search answer for `row`'s ID carries; a row
  // whose ID turns out shared is logged and drawn again.
  void NoteModuleMac(int row, std::span<const std::uint8_t> datagram);

  void TargetedIntake(const TargetedExchangeTexts& texts, const ModuleFrame& frame,
                      std::span<const std::uint8_t> datagram, const DatagramOrigin& origin);
  void TellEnd(ExchangeEnd end);
  void TargetedTimeout(const TargetedExchangeTexts& texts);

  DeviceTable& table_;
  ExchangeView& view_;
  UdpLink& link_;
  Exchange exchange_;
  ExchangeObserver* observer_ = nullptr;

  ExchangeMode mode_ = ExchangeMode::Idle;
  std::int32_t target_row_ = 0;
  bool table_full_reported_ = false;
  DeviceRowTextCache row_texts_;
  SharedIds shared_ids_;
};

}  // namespace vorlanth::ui
