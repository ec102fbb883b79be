// A controller wired to recording fakes, with helpers for feeding it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "support/ui_fakes.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"

namespace vorlanth::testing {

class ControllerTest : public ::testing::Test {
 protected:
  void Receive(const Bytes& datagram) { controller.OnDatagram(datagram); }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) controller.OnTick();
  }
  // Runs a search in which the given modules answer, and lets it end.
  void SearchFinding(const std::vector<ModuleReply>& modules) {
    controller.StartSearch();
    for (const auto& module : modules) Receive(module.Datagram());
    Tick(11);
    ASSERT_EQ(controller.Mode(), ui::ExchangeMode::Idle);
    view.Take();
    link.sent.clear();
  }

  // The four events that rewrite list row `row` holding a module named
  // `name` (ASCII): the name bytes in hex, the name, the last hex pair, the row.
  static std::vector<std::string> RowRewrite(int row, const std::string& name) {
    std::string hex;
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : name) hex += {digits[c >> 4], digits[c & 15]};
    hex += std::string(110 - hex.size(), '0');
    return {"log:" + hex, "log:" + name, "log:$" + hex.substr(108), "show:" + std::to_string(row)};
  }

  ui::DeviceTable table;
  RecordingView view;
  FakeLink link;
  FakeTimer timer;
  ui::ExchangeController controller{table, view, link, timer};
};

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace vorlanth::testing
