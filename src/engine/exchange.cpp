#include "engine/exchange.h"

namespace vorlanth {

void Exchange::Start(const ModuleFrame& request) {
  request_ = &request;
  tick_count_ = 0;
  failure_told_ = false;
  running_ = true;
  timer_.Start();
  try {
    link_.Broadcast(request_->Bytes(), kModulePort);
  } catch (const SocketError&) {
    failure_told_ = true;
    throw;
  }
}

Exchange::Tick Exchange::OnTick() {
  Tick tick;
  try {
    link_.Broadcast(request_->Bytes(), kModulePort);
  } catch (const SocketError& error) {
    tick.failure = error;
    tick.first_failure = !failure_told_;
    failure_told_ = true;
  }
  ++tick_count_;
  tick.expired = tick_count_ > kTickLimit;
  return tick;
}

void Exchange::Stop() {
  timer_.Stop();
  running_ = false;
}

}  // namespace vorlanth
