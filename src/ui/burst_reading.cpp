#include "ui/burst_reading.h"

namespace vorlanth::ui {

BurstReading::BurstReading(FormLogic& logic, DatagramSource& socket, ReadingWakeUps& wake_ups)
    : logic_(logic), socket_(socket), wake_ups_(wake_ups) {}

void BurstReading::SocketOpened(int receive_buffer_bytes) {
  buffer_holds_bursts_ = receive_buffer_bytes >= kLeastBufferForBursts;
}

void BurstReading::Readable() {
  if (delaying_) return;
  if (!buffer_holds_bursts_ || logic_.Controller().Mode() != ExchangeMode::Search) {
    logic_.ReadOneTurn(socket_);
    return;
  }
  delaying_ = true;
  wake_ups_.WatchSocket(false);
  wake_ups_.StartBurstDelay(kBurstDelay);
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
  if (delaying_) wake_ups_.CancelBurstDelay();
  ReadWaiting();
  logic_.Timer1Timer();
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
