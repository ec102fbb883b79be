// One search without the window's limit of 255 modules: the window's search
// request, sent when it starts and again on every tick, ending on the
// eleventh tick, or as soon as the caller has heard from enough modules.
// Replies are recognised as the window recognises them: code 0x84, one
// module per distinct bytes 141..146, in the order they first answered.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange_ports.h"
#include "protocol/module_frame.h"

namespace vorlanth::cli {

class ModuleSearch {
 public:
  using LogSink = std::function<void(const std::string&)>;
  // Asked after each new module (so `records` is never empty); true when
  // the search may end early.
  using EnoughTest = std::function<bool(const std::vector<ModuleFrame>& records)>;

  ModuleSearch(UdpLink& link, RetransmitTimer& timer, LogSink log, EnoughTest enough);

  // Opens the link and sends the first request. SocketError passes on.
  void Start();
  // One retransmission; ends the search on the eleventh tick.
  void OnTick();
  void OnDatagram(std::span<const std::uint8_t> datagram);

  bool Ended() const { return ended_; }
  // Each module's reply, as a frame zero-padded past the datagram's end.
  const std::vector<ModuleFrame>& Records() const { return records_; }

 private:
  void End();

  UdpLink& link_;
  RetransmitTimer& timer_;
  LogSink log_;
  EnoughTest enough_;
  std::vector<std::uint8_t> request_;
  int tick_count_ = 0;
  bool started_ = false;
  bool ended_ = false;
  std::vector<ModuleFrame> records_;
  std::map<MacAddress, std::size_t> index_;
};

}  // namespace vorlanth::cli
