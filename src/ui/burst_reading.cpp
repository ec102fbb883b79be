#include "ui/burst_reading.h"

#include <utility>

namespace vorlanth::ui {

BurstReading::BurstReading(FormLogic& logic, DatagramSource& socket, ReadingWakeUps& wake_ups,
                           Clock now)
    : logic_(logic), socket_(socket), wake_ups_(wake_ups), now_(std::move(now)) {}

void BurstReading::SocketOpened(int receive_buffer_bytes) {
  buffer_holds_bursts_ = receive_buffer_bytes >= kLeastBufferForBursts;
}

void BurstReading::Readable() {
  if (delaying_) return;
  if (!WaitsForBursts()) {
    logic_.ReadOneTurn(socket_);
    return;
  }
  delaying_ = true;
  wake_ups_.WatchSocket(false);
  wake_ups_.StartBurstDelay(kBurstDelay);
}

bool BurstReading::WaitsForBursts() {
  if (!buffer_holds_bursts_) return false;
  const ExchangeMode mode = logic_.Controller().Mode();
  if (mode == ExchangeMode::Search) return true;
  if (mode == ExchangeMode::Idle && after_search_until_ && now_() < *after_search_until_) {
    return true;
  }
  // Past the search's answers, or another exchange has started since.
  after_search_until_.reset();
  return false;
}

void BurstReading::BurstDue() {
  if (delaying_) ReadBurstPart();
}

void BurstReading::ReadBurstPart() {
  // Cleared first, as in ReadWaiting.
  delaying_ = false;
  const bool more = logic_.ReadWaitingDatagrams(socket_, kMostPerBurst, kBurstPart);
  if (delaying_) return;  // a reading inside this one's box has started its own delay
  if (more) {
    delaying_ = true;
    wake_ups_.StartBurstDelay(std::chrono::milliseconds(0));
    return;
  }
  wake_ups_.WatchSocket(true);
}

void BurstReading::HandOverThenTick() {
  const bool searching = logic_.Controller().Mode() == ExchangeMode::Search;
  if (delaying_) wake_ups_.CancelBurstDelay();
  ReadWaiting();
  logic_.Timer1Timer();
  after_search_until_.reset();
  if (searching && logic_.Controller().Mode() == ExchangeMode::Idle) {
    after_search_until_ = now_() + kAfterSearch;
  }
}

void BurstReading::HandOverHeldBack() {
  if (!delaying_) return;
  wake_ups_.CancelBurstDelay();
  ReadWaiting();
}

void BurstReading::ReadWaiting() {
  // Cleared first: a box shown while reading runs its own event loop, in
  // which the socket may be readable and Timer1 tick again.
  const bool was_delaying = delaying_;
  delaying_ = false;
  logic_.ReadWaitingDatagrams(socket_, kMostPerBurst);
  if (was_delaying) wake_ups_.WatchSocket(true);
}

}  // namespace vorlanth::ui
