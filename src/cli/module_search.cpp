/*
 * Repeats a broadcast search request on each timer tick and gathers the first reply of each module
 * until the ticks run out or the caller's test is satisfied. Start must come first; ticks and
 * datagrams before it or after the end are ignored.
 */
#include "cli/module_search.h"

#include <algorithm>

#include "engine/exchange_controller.h"

namespace vorlanth::cli {
namespace {

// The window's log lines for the same events.
constexpr const char* kModuleAcceptedLog = "搜索设备成功";
constexpr const char* kSearchFailedLog = "超时搜索设备失败";

}  // namespace

ModuleSearch::ModuleSearch(UdpLink& link, RetransmitTimer& timer, LogSink log, EnoughTest enough)
    : link_(link), timer_(timer), log_(std::move(log)), enough_(std::move(enough)) {}

void ModuleSearch::Start() {
  link_.Open();
  const ModuleFrame request = BuildSearchRequest();
  request_.assign(request.Bytes().begin(), request.Bytes().end());
  started_ = true;
  timer_.Start();
  link_.Broadcast(request_, kModulePort);
}

void ModuleSearch::OnTick() {
  if (!started_ || ended_) return;
  link_.Broadcast(request_, kModulePort);
  // The request goes out before this count, so the final tick still sends once.
  if (++tick_count_ > ExchangeController::kTickLimit) End();
}

void ModuleSearch::OnDatagram(std::span<const std::uint8_t> datagram) {
  if (!started_ || ended_) return;
  const ModuleFrame frame =
      ModuleFrame::FromDatagram(datagram.first(std::min(datagram.size(), kFrameLength)));
  if (ReplyCode(frame) != REPLY_SEARCH) return;
  // emplace fails for a known address, so repeated answers to the retransmissions leave the first
  // record and its place as they are.
  if (!index_.emplace(TargetMac(frame), records_.size()).second) return;
  records_.push_back(frame);
  log_(kModuleAcceptedLog + std::to_string(records_.size()));
  if (enough_ && enough_(records_)) End();
}

void ModuleSearch::End() {
  timer_.Stop();
  ended_ = true;
  if (records_.empty()) log_(kSearchFailedLog);
}

}  // namespace vorlanth::cli
