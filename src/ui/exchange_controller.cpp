#include "ui/exchange_controller.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/module_id.h"
#include "engine/reply_match.h"
#include "engine/site.h"
#include "ui/reply_check.h"
#include "ui/window_language.h"

namespace vorlanth::ui {

using texts::Txt;

// A configure's or a factory reset's reply code and texts. The status line
// speaks the window's language; the log keeps the window's Chinese words
// whatever it is, as the command line's -v lines repeat them.
struct TargetedExchangeTexts {
  std::uint8_t reply_code;
  texts::TargetedExchangeKeys keys;
};

namespace {

constexpr TargetedExchangeTexts kConfigureTexts{REPLY_CONFIGURE, texts::kConfigureKeys};
constexpr TargetedExchangeTexts kFactoryResetTexts{REPLY_FACTORY_RESET, texts::kFactoryResetKeys};

std::string LogText(Txt key, std::string_view arg = {}) {
  return texts::Text(texts::Language::Chinese, key, arg);
}

}  // namespace

static_assert(DeviceTable::kMaxRecords == kWindowTableRecords,
              "the command line's search line counts as the window's table holds");

ExchangeController::ExchangeController(DeviceTable& table, ExchangeView& view, UdpLink& link,
                                       RetransmitTimer& timer)
    : table_(table), view_(view), link_(link), exchange_(link, timer) {}

void ExchangeController::BeginExchange(ExchangeMode mode, Txt status) {
  mode_ = mode;
  view_.SetStatusText(ui::WindowText(status));
  table_full_reported_ = false;
  // Row 0 holds the request for the exchange's run: nothing writes it until
  // the next start.
  exchange_.Start(table_.Outgoing());
}

void ExchangeController::EndExchange() {
  exchange_.Stop();
  mode_ = ExchangeMode::Idle;
}

void ExchangeController::StartSearch() {
  table_.ClearForSearch();
  shared_ids_.Clear();
  link_.Open();
  table_.SetOutgoing(BuildSearchRequest());
  BeginExchange(ExchangeMode::Search, Txt::StatusSearching);
}

void ExchangeController::StartConfigure(const ModuleSettings& settings) {
  const std::int32_t target = table_.SelectedRow();
  // Opened before row 0 is written: when it fails, the running exchange
  // keeps sending its own request.
  link_.Open();
  table_.CopyToOutgoing(target);
  table_.SetOutgoing(BuildConfigureRequest(table_.Outgoing(), settings));
  target_row_ = target;
  BeginExchange(ExchangeMode::Configure, kConfigureTexts.keys.running);
}

void ExchangeController::StartFactoryReset() {
  const std::int32_t target = table_.SelectedRow();
  link_.Open();
  table_.SetOutgoing(BuildFactoryResetRequest(table_.Row(target)));
  target_row_ = target;
  BeginExchange(ExchangeMode::FactoryReset, kFactoryResetTexts.keys.running);
}

std::vector<std::uint8_t> ExchangeController::OutgoingText() const {
  const ModuleFrame* request = exchange_.Request();
  if (request == nullptr) return {};
  return {request->Bytes().begin(), request->Bytes().end()};
}

void ExchangeController::HandleSendFailure(const SocketError& error) {
  view_.AddLogLine(LogText(Txt::LogSendFailed, error.what()));
}

void ExchangeController::OnTick() {
  // The timer is off while idle; a tick already queued when it stopped must
  // not send again.
  if (mode_ == ExchangeMode::Idle) return;

  const Exchange::Tick tick = exchange_.OnTick();
  if (tick.failure && !tick.first_failure) HandleSendFailure(*tick.failure);
  if (tick.expired) {
    if (mode_ == ExchangeMode::Search) EndSearch();
    if (mode_ == ExchangeMode::Configure) TargetedTimeout(kConfigureTexts);
    if (mode_ == ExchangeMode::FactoryReset) TargetedTimeout(kFactoryResetTexts);
  }
  if (tick.first_failure) throw *tick.failure;
}

void ExchangeController::OnDatagram(std::span<const std::uint8_t> datagram,
                                    const DatagramOrigin& origin) {
  if (mode_ == ExchangeMode::Idle) return;
  // Only a frame's worth of a longer datagram is read, tested and stored.
  const auto taken = datagram.first(std::min(datagram.size(), kFrameLength));
  const ModuleFrame frame = ModuleFrame::FromDatagram(taken);

  if (mode_ == ExchangeMode::Search) SearchIntake(frame, taken, origin);
  if (mode_ == ExchangeMode::Configure) TargetedIntake(kConfigureTexts, frame, taken, origin);
  if (mode_ == ExchangeMode::FactoryReset) {
    TargetedIntake(kFactoryResetTexts, frame, taken, origin);
  }
}

void ExchangeController::Abandon() {
  if (mode_ != ExchangeMode::Idle) EndExchange();
}

void ExchangeController::TellEnd(ExchangeEnd end) {
  if (observer_ != nullptr) observer_->OnExchangeEnded(end);
}

void ExchangeController::SearchIntake(const ModuleFrame& frame,
                                      std::span<const std::uint8_t> datagram,
                                      const DatagramOrigin& origin) {
  if (ReplyCode(frame) == REPLY_SEARCH) {
    if (observer_ != nullptr) observer_->OnSearchAnswer(datagram, origin);
    if (const int row = table_.FindByTargetMac(frame); row != 0) {
      NoteModuleMac(row, datagram);
      return;
    }
    if (!table_.Append(datagram)) {
      if (!table_full_reported_) {
        table_full_reported_ = true;
        view_.AddLogLine(LogText(Txt::LogTableFull));
      }
      return;
    }
    NoteModuleMac(table_.DeviceCount(), datagram);
  }
  // Any other datagram still makes the list be rewritten, as new answers do.
  view_.SetDeviceRowCount(table_.DeviceCount() + 1);
  RewriteDeviceList();
  view_.AddLogLine(LogText(Txt::LogSearchAccepted, std::to_string(table_.DeviceCount())));
}

void ExchangeController::NoteModuleMac(int row, std::span<const std::uint8_t> datagram) {
  if (!DatagramHolds(datagram.size(), kModuleMacOffset, kMacLength)) return;
  ModuleFrame answer;
  answer.WriteBytes(kModuleMacOffset, datagram.subspan(kModuleMacOffset, kMacLength));
  if (!shared_ids_.Note(row, ModuleMac(answer))) return;
  view_.AddLogLine(texts::Text(
      texts::Language::Chinese, Txt::LogSharedId, ModuleIdText(ModuleId(table_.Row(row))),
      std::to_string(shared_ids_.ModuleMacs(row).size()), shared_ids_.ModuleMacsText(row)));
  view_.ShowDeviceRow(row);
}

const DeviceRowTextCache::Row& ExchangeController::RowTexts(int row) {
  const std::uint64_t version = table_.RowVersion(row);
  if (const auto* kept = row_texts_.KeptFor(row, version)) return *kept;
  return row_texts_.Of(row, table_.Row(row), version);
}

void ExchangeController::RewriteDeviceList() {
  for (int row = 1; row <= table_.DeviceCount(); ++row) {
    const DeviceRowLogLines& lines = RowTexts(row).log_lines;
    view_.AddSharedLogLine(lines.hex);
    view_.AddSharedLogLine(lines.name);
    view_.AddSharedLogLine(lines.last_pair);
    view_.ShowDeviceRow(row);
  }
}

void ExchangeController::EndSearch() {
  EndExchange();
  const std::int32_t found = table_.DeviceCount();
  if (found == 0) {
    view_.AddLogLine(LogText(Txt::LogSearchFailed));
    view_.SetStatusText(ui::WindowText(Txt::StatusSearchFailed));
  } else {
    view_.SetStatusText(ui::WindowText(Txt::StatusSearchDone, std::to_string(found)));
    table_.Select(1);
    view_.FillSettings(1);
  }
  TellEnd(ExchangeEnd::SearchComplete);
}

void ExchangeController::TargetedIntake(const TargetedExchangeTexts& texts,
                                        const ModuleFrame& frame,
                                        std::span<const std::uint8_t> datagram,
                                        const DatagramOrigin& origin) {
  // Matched against the module the request addressed, even if the operator
  // has clicked another row since, by its ID alone: the window's way.
  const AddressedModule addressed{.id = ModuleId(*exchange_.Request()), .module_mac = {}};
  const ReplyMatch match =
      MatchReply(frame, datagram.size(), texts.reply_code, addressed, ReplyMatching::ById);
  if (match == ReplyMatch::OtherCode) return;
  view_.AddLogLine(LogText(texts.keys.reply, std::to_string(target_row_)));
  if (match != ReplyMatch::FromModule) return;
  if (observer_ != nullptr && !observer_->AcceptReply(datagram, origin)) return;

  EndExchange();
  view_.AddLogLine(LogText(texts.keys.stopped));
  // Row 0 holds the request until the next exchange starts.
  const std::vector<Mismatch> differences =
      texts.reply_code == REPLY_CONFIGURE
          ? SettingsReplyDiffers(table_.Outgoing(), frame, datagram.size())
          : std::vector<Mismatch>{};
  table_.Replace(target_row_, datagram);
  view_.ShowDeviceRow(target_row_);
  if (table_.SelectedRow() == target_row_) view_.FillSettings(target_row_);
  const Txt outcome = differences.empty() ? texts.keys.success : Txt::StatusConfigureReplyDiffers;
  view_.AddLogLine(LogText(outcome));
  view_.SetStatusText(ui::WindowText(outcome));
  TellEnd(ExchangeEnd::Answered);
  // Last: the box's own event loop may start the next exchange.
  if (!differences.empty()) view_.TellReplyDiffers(ReplyDiffersText(differences));
}

void ExchangeController::TargetedTimeout(const TargetedExchangeTexts& texts) {
  EndExchange();
  view_.AddLogLine(LogText(texts.keys.timeout_log));
  view_.SetStatusText(ui::WindowText(texts.keys.timeout_status));
  TellEnd(ExchangeEnd::TimedOut);
}

}  // namespace vorlanth::ui
