// The worst-case search both benchmarks replay: 255 modules, each answering
// every one of the twelve broadcasts at once, named as modsim names them.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "protocol/gbk.h"
#include "support/frame_builders.h"
#include "ui/exchange_controller.h"

namespace vorlanth::bench {

inline constexpr int kStormModules = 255;
inline constexpr int kBroadcastsPerSearch = ui::ExchangeController::kTickLimit + 2;

// Module n's answer to a search, its name "子钟n" in GBK.
inline std::vector<testing::Bytes> ModuleAnswers(int count) {
  std::vector<testing::Bytes> answers;
  for (int n = 1; n <= count; ++n) {
    testing::ModuleReply reply = testing::NumberedModule(n);
    reply.name = Utf8ToGbk("子钟" + std::to_string(n));
    answers.push_back(reply.Datagram());
  }
  return answers;
}

// One search as the UI thread sees it: the click, then for each broadcast
// every module's answer (`answer_batch`) followed by the next tick. The
// eleventh tick sends the twelfth request and ends the search, so the
// answers to that one arrive while idle, as they do on a real LAN.
template <typename Click, typename AnswerBatch, typename Tick>
void RunSearch(Click&& click, AnswerBatch&& answer_batch, Tick&& tick) {
  click();
  for (int broadcast = 1; broadcast <= kBroadcastsPerSearch; ++broadcast) {
    answer_batch();
    if (broadcast <= ui::ExchangeController::kTickLimit + 1) tick();
  }
}

// Time per datagram of `per_iteration` datagrams a run.
inline benchmark::Counter PerDatagram(double per_iteration) {
  return benchmark::Counter(
      per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace vorlanth::bench
