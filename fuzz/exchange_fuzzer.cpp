// Any sequence of operator actions, ticks and datagrams, in every exchange
// mode, must keep the device table and the outgoing frame consistent.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "fuzz_input.h"
#include "module_answers.h"
#include "protocol/text_forms.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"

namespace vorlanth {
namespace {

// Aborting is what makes the fuzzer record the input as a crash.
[[noreturn]] void Fail(const char* what) {
  std::cerr << "invariant broken: " << what << '\n';
  std::abort();
}

// Unlike assert, this still checks when NDEBUG is defined.
void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Renders every row the controller shows, as the window would, and checks
// what it is handed.
class CheckingView : public ui::ExchangeView {
 public:
  // Keeps a reference, so the table must outlive the view.
  explicit CheckingView(const ui::DeviceTable& table) : table_(table) {}
  void SetStatusText(const std::string& text) override {
    Require(fuzzing::IsValidUtf8(text), "status text is not UTF-8");
  }
  void AddLogLine(const std::string& text) override {
    Require(fuzzing::IsValidUtf8(text), "log line is not UTF-8");
  }
  void SetDeviceRowCount(int rows) override {
    // A count may equal kRowCount, whereas a row index must stay below it.
    Require(rows >= 1 && rows <= ui::DeviceTable::kRowCount, "device list row count out of range");
  }
  void ShowDeviceRow(int row) override {
    Require(row >= 1 && row < ui::DeviceTable::kRowCount, "shown row out of range");
    const ModuleFrame& record = table_.Row(row);
    Require(fuzzing::IsValidUtf8(NameText(record)), "name text is not UTF-8");
    // Six pairs of hex digits and five separators make 17 characters.
    Require(ModuleMacText(record).size() == 17, "MAC text malformed");
    // The result is dropped: the call is there to run the conversion on whatever bytes the record
    // holds.
    IpText(record);
  }
  void FillSettings(int row) override {
    // Row 0 is allowed here, unlike in ShowDeviceRow.
    Require(row >= 0 && row < ui::DeviceTable::kRowCount, "filled row out of range");
    const ModuleFrame& record = table_.Row(row);
    NameText(record);
    IntervalText(record);
    NtpServerText(record);
  }
  void TellReplyDiffers(const std::string& text) override {
    Require(fuzzing::IsValidUtf8(text), "reply-differs text is not UTF-8");
  }

 private:
  const ui::DeviceTable& table_;
};

class FlakyLink : public UdpLink {
 public:
  void Open() override {}
  void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override {
    // Both checks come before the throw, so a frame is checked even when its sending fails.
    Require(bytes.size() == kFrameLength, "sent datagram is not a whole frame");
    Require(port == kModulePort, "sent to the wrong port");
    if (failing) throw SocketError("Network is unreachable");
  }
  bool failing = false;
};

// Measures no time: ticks come from the fuzz input, and CheckTable compares the flag with the
// controller's mode.
class FlagTimer : public RetransmitTimer {
 public:
  void Start() override { running = true; }
  void Stop() override { running = false; }
  bool running = false;
};

// A handful of module ids so that replies often repeat or address a record.
MacAddress PickId(fuzzing::FuzzInput& in) {
  const std::uint8_t choice = in.Byte();
  MacAddress id{};
  if (choice < 200) {
    // Only eight ids can come from this branch: a choice of 13 gives 13 % 8, an id ending in 5.
    id = {0x02, 0, 0, 0, 0, static_cast<std::uint8_t>(choice % 8)};
  } else {
    for (auto& b : id) b = in.Byte();
  }
  return id;
}

std::vector<std::uint8_t> PlausibleReply(fuzzing::FuzzInput& in) {
  // CMD_SEARCH is among the codes so that a request's code also arrives where a reply is expected.
  static constexpr std::uint8_t kCodes[] = {REPLY_SEARCH, REPLY_CONFIGURE, REPLY_FACTORY_RESET,
                                            CMD_SEARCH};
  ModuleFrame frame = BuildSearchRequest();
  frame.Set(kCommandOffset, kCodes[in.Byte() % 4]);
  frame.WriteBytes(kTargetMacOffset, PickId(in));
  // The length runs from 0 to kNameLength inclusive, so a name can fill its field with no zero
  // after it. Its bytes are arbitrary, which puts the view's UTF-8 checks to work.
  const auto name = in.Bytes(in.Byte() % (kNameLength + 1));
  frame.WriteBytes(kNameOffset, name);
  frame.WriteBytes(kModuleMacOffset, in.Bytes(kMacLength));
  std::vector<std::uint8_t> datagram(frame.Bytes().begin(), frame.Bytes().end());
  // Two of the four outcomes keep the whole frame, so that replies often get past a length check.
  switch (in.Byte() % 4) {
    case 0:
      datagram.resize(in.U16() % kFrameLength);
      break;  // short
    case 1:
      datagram.resize(kFrameLength + in.U16() % 1000, 0xEE);
      break;  // oversized
    default:
      break;
  }
  return datagram;
}

// The name may only touch the name field: everything the configure rules do
// not write is the record's byte.
void CheckConfigureFrame(const ModuleFrame& record, const ModuleSettings& settings,
                         const std::vector<std::uint8_t>& sent) {
  Require(sent.size() == kFrameLength, "outgoing text is not a whole frame");
  // Marks the bytes that configuring may change. The stretch from the IP to the end of the gateway
  // counts as one run, as does that from the NTP server to the interval's two bytes. A field newly
  // written by StartConfigure has to be added here, or the loop below reports it.
  auto written = [](std::size_t i) {
    return (i >= kNameOffset && i < kNameOffset + kNameLength) || i == kCommandOffset ||
           (i >= kIpOffset && i < kGatewayOffset + kAddressLength) || i == kConfigureByteAOffset ||
           i == kConfigureByteBOffset || i == kConfigureByteCOffset ||
           (i >= kNtpServerOffset && i < kIntervalOffset + 2);
  };
  for (std::size_t i = 0; i < kFrameLength; ++i) {
    if (!written(i)) Require(sent[i] == record.At(i), "configure frame changed a record byte");
  }
  // Counts up to the first zero, or the whole field when there is none.
  std::size_t name_length = 0;
  while (name_length < kNameLength && sent[kNameOffset + name_length] != 0) ++name_length;
  // The field may hold a shortened name but nothing else: for "Relay", "Rel" passes and "Relax"
  // fails. Checking the length first also keeps memcmp within the name.
  Require(name_length <= settings.name.size(), "name field longer than the name");
  Require(
      name_length == 0 || std::memcmp(&sent[kNameOffset], settings.name.data(), name_length) == 0,
      "name field is not a prefix of the name");
}

void CheckTable(const ui::DeviceTable& table, const ui::ExchangeController& controller,
                const FlagTimer& timer, bool thorough) {
  const int count = table.DeviceCount();
  Require(count >= 0 && count <= ui::DeviceTable::kMaxRecords, "DeviceCount out of range");
  Require(table.SelectedRow() >= 0 && table.SelectedRow() < ui::DeviceTable::kRowCount,
          "SelectedRow out of range");
  // Fails both ways: on a timer left running when idle and on one stopped during an exchange.
  Require(timer.running == (controller.Mode() != ui::ExchangeMode::Idle),
          "timer runs exactly while an exchange does");
  Require(controller.TickCount() >= 0 &&
              controller.TickCount() <= ui::ExchangeController::kTickLimit + 1,
          "tick count past the limit");
  std::vector<MacAddress> ids;
  for (int row = 1; row <= count; ++row) ids.push_back(ModuleId(table.Row(row)));
  // Sorting brings equal ids side by side, where adjacent_find can see them.
  std::sort(ids.begin(), ids.end());
  Require(std::adjacent_find(ids.begin(), ids.end()) == ids.end(), "two records of one module");
  if (controller.Mode() == ui::ExchangeMode::Search) {
    // The quick check looks just one row past the records, as it runs after every step: with 3
    // records, row 4. The thorough one goes on to the last row.
    const int last = thorough ? ui::DeviceTable::kRowCount - 1 : std::min(count + 1, 255);
    for (int row = count + 1; row <= last; ++row) {
      Require(table.Row(row) == ModuleFrame{}, "a row past the records is not zero");
    }
  }
}

}  // namespace
}  // namespace vorlanth

// Builds everything anew for each input, so that a failure can be replayed from that input alone.
// The controller is declared last and so destroyed first, before the objects it was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlanth;
  fuzzing::FuzzInput in(data, size);
  auto table = std::make_unique<ui::DeviceTable>();
  CheckingView view(*table);
  FlakyLink link;
  FlagTimer timer;
  ui::ExchangeController controller(*table, view, link, timer);

  // Each step takes at least one byte to choose its action, and the cap bounds the time a long
  // input can take.
  for (int step = 0; step < 2000 && !in.Empty(); ++step) {
    try {
      switch (in.Byte() % 9) {
        case 0:
          controller.StartSearch();
          break;
        case 1: {
          if (table->SelectedRow() == 0) break;
          // A copy, so that the comparison below uses the record as it was before StartConfigure
          // ran.
          const ModuleFrame record = table->Row(table->SelectedRow());
          const ModuleSettings settings = fuzzing::AnySettings(in);
          try {
            controller.StartConfigure(settings);
          } catch (const SocketError&) {
          }
          // Runs after a failed send too, so StartConfigure must have built the frame before
          // sending it.
          CheckConfigureFrame(record, settings, controller.OutgoingText());
          break;
        }
        case 2:
          if (table->SelectedRow() != 0) controller.StartFactoryReset();
          break;
        case 3:
          // Does not ask whether the timer runs, so the controller must also cope with a tick
          // while idle.
          controller.OnTick();
          break;
        case 4:
          // Any value from 0 to 255, including rows that hold no record.
          table->Select(in.Byte());
          break;
        case 5: {
          // Raw bytes, from none to 699, with no frame layout behind them.
          const auto datagram = in.Bytes(in.U16() % 700);
          controller.OnDatagram(datagram);
          break;
        }
        case 6:
        case 7:
          controller.OnDatagram(PlausibleReply(in));
          break;
        case 8:
          // Stays in force until this action comes up again, so a whole run of sends can fail.
          link.failing = !link.failing;
          break;
      }
    } catch (const SocketError&) {
      // The window shows these; the exchange goes on.
    }
    // Outside the try block, so the rules are checked after a failed send as well.
    CheckTable(*table, controller, timer, false);
  }
  // The full scan is left to the end, and also covers an empty input, for which the loop never
  // runs.
  CheckTable(*table, controller, timer, true);
  return 0;
}
