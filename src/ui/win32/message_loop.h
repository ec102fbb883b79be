// The Win32 window's message loop, which also runs its retransmission timer
// Timer1 and its socket, on the UI thread. It waits on the thread's
// messages, on the socket's event and on the next tick's due time at once,
// and takes turns: the messages waiting (up to kMessagesPerTurn), then a
// tick that is due, then one turn of reading. While an exchange runs, a
// WM_TIMER of Timer1's period does the same from the loop of a message box.
// docs/performance.md says why it is built so.
#pragma once

#include <winsock2.h>
//
#include <windows.h>

#include <functional>

#include "engine/exchange_ports.h"
#include "engine/tick_schedule.h"
#include "net/udp_server.h"

namespace vorlanth {

// Timer1, for a loop that runs its ticks itself: they are due as a
// TickSchedule of the exchange's period says, and starting it while it runs
// changes nothing. While it runs, its window (SetWindow) also gets a
// WM_TIMER of the same period (kTimerId), for the loops of message boxes,
// which know nothing of the due times.
class Win32Timer : public RetransmitTimer {
 public:
  using Clock = TickSchedule::Clock;
  static constexpr UINT_PTR kTimerId = 1;

  Win32Timer();

  // The window that gets the WM_TIMER: its handle once it exists, null
  // again once it is gone. Start and Stop use the one given last, so the
  // timer may be made before its window.
  void SetWindow(HWND window) { window_ = window; }

  void Start() override;
  void Stop() override;
  bool Running() const { return schedule_.Running(); }
  // Whether a tick is due at `now`; if so it is taken.
  bool TakeDueTick(Clock::time_point now) { return schedule_.TakeDueTick(now); }
  // Milliseconds until the next tick (0 when one is due), INFINITE while
  // stopped.
  DWORD MsToNextTick(Clock::time_point now) const;

 private:
  HWND window_ = nullptr;
  TickSchedule schedule_;
};

class MessageLoop {
 public:
  using Clock = Win32Timer::Clock;
  static constexpr int kMessagesPerTurn = 64;

  struct Handlers {
    // Timer1's tick.
    std::function<void()> tick;
    // The socket has datagrams waiting: one turn of reading.
    std::function<void()> read;
    // After each turn of the loop. `reading_goes_on` is true when the turn
    // read and more may wait behind what it took.
    std::function<void(bool reading_goes_on)> turn_ended;
    // Before a message is dispatched: true when it was taken (a shortcut of
    // the window), and goes no further. May be empty.
    std::function<bool(const MSG& message)> shortcut = nullptr;
  };

  // `socket` is read from once WatchSocket has been told its handle.
  MessageLoop(Win32Timer& timer, const UdpServer& socket, Handlers handlers);
  ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // Each message goes through IsDialogMessage for `window` first, for its
  // keyboard: given once the window exists, null again once it is gone
  // (then messages go straight to their windows).
  void SetDialogWindow(HWND window) { dialog_window_ = window; }

  // `socket` has just been opened: from now on its datagrams wake the loop.
  void WatchSocket(UdpServer::NativeSocket socket);

  // Runs the thread's messages, the ticks and the reading until `done`
  // returns true, asked after each message and each turn; returns false
  // when the thread's loop ended (WM_QUIT) first.
  bool RunUntil(const std::function<bool()>& done);
  // The code WM_QUIT came with, 0 before it came.
  int ExitCode() const { return exit_code_; }

  // For the window procedure's WM_TIMER: Timer1's runs a tick that is due,
  // one turn of reading and the end of a turn, as a message box's loop
  // would not. Returns false for any other timer.
  bool OnTimerMessage(WPARAM timer_id);

 private:
  // Runs the tick when one is due, never inside itself: a tick that comes
  // due while one runs (from a box it shows) is taken and skipped.
  void RunDueTick();
  // One turn of reading if the socket's event is set; returns whether it
  // was.
  bool ReadTurn();

  HWND dialog_window_ = nullptr;
  Win32Timer& timer_;
  const UdpServer& socket_;
  Handlers handlers_;
  WSAEVENT socket_event_ = WSA_INVALID_EVENT;
  bool in_tick_ = false;
  int exit_code_ = 0;
};

}  // namespace vorlanth
