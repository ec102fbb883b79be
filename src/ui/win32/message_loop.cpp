#include "ui/win32/message_loop.h"

#include <chrono>
#include <utility>

#include "ui/exchange_controller.h"

namespace vorlanth {
namespace {

constexpr auto kTimerPeriod = std::chrono::milliseconds(ui::ExchangeController::kTimerPeriodMs);

}  // namespace

Win32Timer::Win32Timer() : schedule_(kTimerPeriod) {}

void Win32Timer::Start() {
  if (!schedule_.Start()) return;
  SetTimer(window_, kTimerId, ui::ExchangeController::kTimerPeriodMs, nullptr);
}

void Win32Timer::Stop() {
  if (!schedule_.Running()) return;
  KillTimer(window_, kTimerId);
  schedule_.Stop();
}

DWORD Win32Timer::MsToNextTick(Clock::time_point now) const {
  if (!schedule_.Running()) return INFINITE;
  return static_cast<DWORD>(schedule_.WaitUntilNext(Clock::time_point::max(), now).count());
}

MessageLoop::MessageLoop(Win32Timer& timer, const UdpServer& socket, Handlers handlers)
    : timer_(timer), socket_(socket), handlers_(std::move(handlers)) {}

MessageLoop::~MessageLoop() {
  if (socket_event_ != WSA_INVALID_EVENT) WSACloseEvent(socket_event_);
}

void MessageLoop::WatchSocket(UdpServer::NativeSocket socket) {
  // Winsock sets the event whenever datagrams wait; the loop waits on it.
  if (socket_event_ == WSA_INVALID_EVENT) socket_event_ = WSACreateEvent();
  WSAEventSelect(static_cast<SOCKET>(socket), socket_event_, FD_READ);
}

bool MessageLoop::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    MSG message;
    // A stream of messages must not keep the socket waiting either.
    for (int taken = 0;
         taken < kMessagesPerTurn && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
      if (message.message == WM_QUIT) {
        exit_code_ = static_cast<int>(message.wParam);
        return false;
      }
      // Tab and the arrow keys move between the controls.
      const bool shortcut = handlers_.shortcut && handlers_.shortcut(message);
      if (!shortcut && (dialog_window_ == nullptr || !IsDialogMessageW(dialog_window_, &message))) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      RunDueTick();
      if (done()) return true;
    }
    RunDueTick();
    // More may be queued behind a turn: the messages come first again.
    const bool read = ReadTurn();
    handlers_.turn_ended(read);
    if (done()) return true;
    if (read) continue;
    const DWORD wait = timer_.MsToNextTick(Clock::now());
    const bool watching = socket_event_ != WSA_INVALID_EVENT;
    MsgWaitForMultipleObjectsEx(watching ? 1 : 0, watching ? &socket_event_ : nullptr, wait,
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

bool MessageLoop::OnTimerMessage(WPARAM timer_id) {
  if (timer_id != Win32Timer::kTimerId) return false;
  RunDueTick();
  ReadTurn();
  // A box's loop comes back only with the next WM_TIMER.
  handlers_.turn_ended(false);
  return true;
}

void MessageLoop::RunDueTick() {
  if (!timer_.TakeDueTick(Clock::now()) || in_tick_) return;
  in_tick_ = true;
  struct Done {
    bool& in_tick;
    ~Done() { in_tick = false; }
  } done{in_tick_};
  handlers_.tick();
}

bool MessageLoop::ReadTurn() {
  if (socket_event_ == WSA_INVALID_EVENT || !socket_.IsOpen()) return false;
  if (WaitForSingleObject(socket_event_, 0) != WAIT_OBJECT_0) return false;
  // Clears the event; each read sets it again while datagrams are left.
  WSANETWORKEVENTS events{};
  WSAEnumNetworkEvents(static_cast<SOCKET>(socket_.Descriptor()), socket_event_, &events);
  handlers_.read();
  return true;
}

}  // namespace vorlanth
