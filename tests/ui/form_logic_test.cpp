// The window's shared logic, headless: what it draws through its surface
// and how its handlers behave, whatever toolkit draws it.
#include "ui/form_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "support/name_log_cases.h"
#include "support/ui_fakes.h"
#include "ui/burst_reading.h"

namespace vorlanth::ui {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::NumberedModule;

// Records every drawing call as "rows:N", "cell:R,C=text", "boxes:name|ip|...",
// "status:text" or "close". A call whose record begins with `fail_on`
// throws `fault`, once recorded.
class RecordingSurface : public FormSurface {
 public:
  void SetDeviceListRows(int rows) override {
    Draw("rows:" + std::to_string(rows));
    std::erase_if(cells, [rows](const auto& cell) { return cell.first.first >= rows; });
  }
  void SetDeviceListCell(int row, int column, const std::string& text) override {
    Draw("cell:" + std::to_string(row) + "," + std::to_string(column) + "=" + text);
    cells[{row, column}] = text;
  }
  void SetSettingsBoxes(const BoxTexts& texts) override {
    Draw("boxes:" + texts.name + "|" + texts.ip + "|" + texts.interval);
    boxes = texts;
  }
  // Kept apart from `drawn`: only where it ends up matters.
  void HighlightDeviceListRow(int row) override { highlighted = row; }
  BoxTexts SettingsBoxTexts() const override { return boxes; }
  void SetStatusLine(const std::string& text) override { Draw("status:" + text); }
  void CloseForm() override { Draw("close"); }

  void Draw(const std::string& record) {
    drawn.push_back(record);
    // An empty fault counts as none, so clearing it is enough to disarm the surface. With a fault
    // set and fail_on left empty, every call would throw, since any text starts with the empty
    // one.
    if (fault && record.starts_with(fail_on)) std::rethrow_exception(fault);
  }

  // Hands over the records and leaves none behind, so the next call tells only what was drawn
  // since this one.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(drawn);
    return taken;
  }

  BoxTexts boxes{"SNTP_MODULE11", "192.168.0.200", "255.255.255.0",
                 "192.168.0.1",   "192.168.0.69",  "60000"};
  std::vector<std::string> drawn;
  int highlighted = 0;
  // What each cell shows now.
  std::map<std::pair<int, int>, std::string> cells;
  std::string fail_on;
  std::exception_ptr fault;
};

class FormLogicTest : public ::testing::Test {
 protected:
  // The window is created before each test body runs, so the records of its creation are waiting
  // in the surface; a test that counts drawing calls takes them away first.
  FormLogicTest() { logic.FormCreate(); }

  void SearchFinding(int modules) {
    logic.Button1Click();
    for (int n = 1; n <= modules; ++n) logic.IdUDPServer1UDPRead(NumberedModule(n).Datagram());
    // Eleven ticks carry a search to its end, after which the mode is Idle again and a row can be
    // configured.
    for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  }

  RecordingSurface surface;
  testing::ScriptedDialogs dialogs;
  testing::FakeLink link;
  testing::FakeTimer timer;
  FormLogic logic{surface, dialogs, link, timer};
};

TEST_F(FormLogicTest, CreationDrawsFiveRowsTheHeaderAndABlankStatus) {
  EXPECT_THAT(surface.Take(), ElementsAre("rows:5", "cell:0,0=模块名", "cell:0,1=模块IP",
                                          "cell:0,2=模块MAC地址", "status: "));
  // Row 0 is the header, so a selected row of 0 stands for no selection.
  EXPECT_EQ(logic.Table().SelectedRow(), 0);
  EXPECT_EQ(logic.Controller().Mode(), ExchangeMode::Idle);
}

TEST_F(FormLogicTest, CellsAreDrawnOnlyWhenTheirTextChanges) {
  surface.Take();
  logic.Button1Click();
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  // The row count includes the header, so one module found means two rows. The list shrinks from
  // its five first rows before the new cells are drawn.
  EXPECT_THAT(surface.Take(), ElementsAre("status:正在检索......", "rows:2", "cell:1,0=MOD1",
                                          "cell:1,1=10.0.0.1", "cell:1,2=0A:0B:0C:0D:00:01"));
  // The second answer rewrites row 1 unchanged: nothing is drawn for it.
  logic.IdUDPServer1UDPRead(NumberedModule(2).Datagram());
  EXPECT_THAT(surface.Take(), ElementsAre("rows:3", "cell:2,0=MOD2", "cell:2,1=10.0.0.2",
                                          "cell:2,2=0A:0B:0C:0D:00:02"));
}

TEST_F(FormLogicTest, RowsThatGoAndComeBackAreDrawnAgain) {
  SearchFinding(2);
  logic.Button1Click();
  logic.IdUDPServer1UDPRead(testing::Bytes(10, 0));  // not an answer: only the header row
  surface.Take();
  // Row 1 shows MOD1 again, as before the list shrank, but the surface
  // dropped the row in between, so it is drawn anew.
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  EXPECT_THAT(surface.Take(), ElementsAre("rows:2", "cell:1,0=MOD1", "cell:1,1=10.0.0.1",
                                          "cell:1,2=0A:0B:0C:0D:00:01"));
}

TEST_F(FormLogicTest, OnlyALeftPressOnARowTheListHasSelects) {
  const struct {
    const char* name;
    PointerButton button;
    int row, column;
    int selected;
  } cases[] = {
      {"left on the second empty row", PointerButton::Left, 2, 1, 2},
      {"right press", PointerButton::Right, 3, 0, 0},
      {"header", PointerButton::Left, 0, 1, 0},
      {"outside the cells", PointerButton::Left, -1, -1, 0},
      {"row past the list", PointerButton::Left, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormLogic fresh{surface, dialogs, link, timer};
    fresh.FormCreate();
    surface.Take();
    fresh.StringGrid1MouseDown(c.button, c.row, c.column);
    EXPECT_EQ(fresh.Table().SelectedRow(), c.selected);
    if (c.selected != 0) {
      EXPECT_THAT(surface.Take(), ElementsAre("boxes:|0.0.0.0|0"));
    } else {
      EXPECT_THAT(surface.Take(), IsEmpty());
    }
  }
}

TEST_F(FormLogicTest, ASearchHighlightsTheRowItSelectsAndAPressLeavesTheHighlightToTheList) {
  SearchFinding(3);
  EXPECT_EQ(surface.highlighted, 1);
  logic.StringGrid1MouseDown(PointerButton::Left, 3, 0);
  EXPECT_EQ(surface.highlighted, 1) << "the list moved it itself";
  surface.highlighted = 3;
  SearchFinding(3);
  EXPECT_EQ(logic.Table().SelectedRow(), 1);
  EXPECT_EQ(surface.highlighted, 1);
}

TEST_F(FormLogicTest, ARowWhoseIdAnotherModuleAnswersUnderSaysSoInTheListAndTheLog) {
  const auto name_cell = [this](int row) { return surface.cells[std::pair(row, 0)]; };
  logic.Button1Click();
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  logic.IdUDPServer1UDPRead(NumberedModule(2).Datagram());
  logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  EXPECT_EQ(name_cell(1), "MOD1") << "the same module answering again";
  testing::ModuleReply twin = NumberedModule(1);
  twin.module_mac[5] = 7;
  twin.name = testing::Ascii("TWIN");
  logic.IdUDPServer1UDPRead(twin.Datagram());
  EXPECT_EQ(name_cell(1), "MOD1（ID共用）");
  EXPECT_EQ(name_cell(2), "MOD2");
  EXPECT_EQ(logic.Log().Line(logic.Log().Size() - 1),
            "ID共用：有2个模块使用ID 02:00:00:00:00:01应答，模块MAC 0A:0B:0C:0D:00:01, "
            "0A:0B:0C:0D:00:07");
  for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  EXPECT_EQ(name_cell(1), "MOD1（ID共用）");
  // The next search knows only what it sees.
  SearchFinding(2);
  EXPECT_EQ(name_cell(1), "MOD1");
}

TEST_F(FormLogicTest, SocketErrorsOfAHandlerEndInOneErrorBox) {
  link.open_error = "Could not bind socket. Address and port are already in use.";
  logic.Button1Click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("error:Could not bind socket. Address and port are already in use."));
  // The first exchange failed at opening. The second opens, but its sends fail from the press
  // through all eleven ticks, and still adds a single box.
  link.open_error.reset();
  link.send_error = "Network is unreachable";
  logic.Button1Click();
  for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  EXPECT_EQ(dialogs.shown.size(), 2u) << "one box per exchange";
  EXPECT_EQ(logic.Controller().Mode(), ExchangeMode::Idle);
}

// A window of its own, for tables whose rows each need a fresh one; its
// socket hands what it drains to the window.
struct Window {
  Window() {
    socket.handler = [this](std::span<const std::uint8_t> datagram) {
      logic.IdUDPServer1UDPRead(datagram);
    };
  }
  RecordingSurface surface;
  testing::ScriptedDialogs dialogs;
  testing::FakeLink link;
  testing::FakeTimer timer;
  testing::FakeDatagramSource socket;
  FormLogic logic{surface, dialogs, link, timer};
};

// The lines appended to the hidden log since it held `from` lines.
std::vector<std::string> LinesSince(const HiddenLog& log, std::size_t from) {
  const auto lines = log.Lines();
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

// A socket that counts its drains and may take its time over each.
class CountingSource : public DatagramSource {
 public:
  explicit CountingSource(DatagramSource& inner) : inner_(inner) {}
  std::size_t DrainPendingDatagrams(std::size_t limit) override {
    // Recorded before the inner call, so a drain that throws is counted as well.
    limits.push_back(limit);
    if (each_drain_takes.count() > 0) std::this_thread::sleep_for(each_drain_takes);
    return inner_.DrainPendingDatagrams(limit);
  }
  std::vector<std::size_t> limits;
  std::chrono::milliseconds each_drain_takes{0};

 private:
  DatagramSource& inner_;
};

// A window whose socket holds `waiting` datagrams, each drain of which
// takes `each_drain_takes`.
struct WindowWithQueue {
  WindowWithQueue(std::size_t waiting, std::chrono::milliseconds each_drain_takes) {
    w.logic.FormCreate();
    w.socket.pending.assign(waiting, NumberedModule(1).Datagram());
    socket.each_drain_takes = each_drain_takes;
  }
  Window w;
  CountingSource socket{w.socket};
};

TEST(FormLogicReadingTest, AWakeUpReadsInSlicesUntilTheQueueOrTheTurnsCountOrTimeRunsOut) {
  static constexpr std::size_t kSlice = FormLogic::kDatagramsPerSlice;
  static constexpr std::size_t kTurn = FormLogic::kDatagramsPerWakeUp;
  static_assert(kTurn % kSlice == 0);
  const auto slices = [](std::size_t count) { return std::vector<std::size_t>(count, kSlice); };
  const struct {
    const char* name;
    std::size_t waiting;
    std::chrono::milliseconds each_drain_takes;
    std::vector<std::size_t> drains;
    std::size_t left;
  } cases[] = {
      {"nothing waiting: one look", 0, {}, slices(1), 0},
      {"less than a slice", 3, {}, slices(1), 0},
      {"whole slices: a last look finds the queue empty", 2 * kSlice, {}, slices(3), 0},
      {"more than a turn takes", kTurn + 3, {}, slices(kTurn / kSlice), 3},
      {"slow reads: the turn ends after the slice that used its time", 3 * kSlice,
       FormLogic::kReadingTurn + std::chrono::milliseconds(1), slices(1), 2 * kSlice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Idle, the window drops each datagram at once: however slow the
    // machine, only the queue, the count and the slow reads end a turn here.
    WindowWithQueue q(c.waiting, c.each_drain_takes);
    q.w.logic.ReadOneTurn(q.socket);
    EXPECT_THAT(q.socket.limits, ElementsAreArray(c.drains));
    EXPECT_EQ(q.w.socket.pending.size(), c.left);
  }
}

// The burst reading over the window logic. A script's steps: "click"
// (the search button), "arrive N" (module N's answer comes in, and the
// socket is reported readable if it is watched), "queue N" (it comes in
// unreported), "due" (the burst delay runs out, if it runs), "tick"
// (Timer1), "later N" (N ms pass), "configure" (the configure button, with
// the first row selected). Recorded: the watch and delay calls and each answer handed
// over, with the number of requests sent by then.
struct BurstScript {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> expected;
  int receive_buffer = BurstReading::kLeastBufferForBursts;
  // How long each drain of the socket takes.
  std::chrono::milliseconds each_drain_takes{0};
};

class BurstReadingRun {
 public:
  explicit BurstReadingRun(int receive_buffer, std::chrono::milliseconds each_drain_takes =
                                                   std::chrono::milliseconds(0)) {
    socket.each_drain_takes = each_drain_takes;
    w.logic.FormCreate();
    w.socket.handler = [this](std::span<const std::uint8_t> datagram) {
      const std::vector<std::uint8_t> bytes(datagram.begin(), datagram.end());
      wake_ups.events.push_back("answer " + std::to_string(module_of[bytes]) + " after " +
                                std::to_string(w.link.sent.size()) + " sends");
      w.logic.IdUDPServer1UDPRead(datagram);
    };
    reading.SocketOpened(receive_buffer);
  }

  void Run(const std::string& step) {
    const auto space = step.find(' ');
    const std::string verb = step.substr(0, space);
    if (verb == "click") {
      reading.HandOverHeldBack();
      w.logic.Button1Click();
    } else if (verb == "configure") {
      reading.HandOverHeldBack();
      w.logic.StringGrid1MouseDown(PointerButton::Left, 1, 0);
      w.logic.Button2Click();
    } else if (verb == "later") {
      now += std::chrono::milliseconds(std::stoi(step.substr(space + 1)));
    } else if (verb == "arrive" || verb == "queue") {
      const int module = std::stoi(step.substr(space + 1));
      const std::vector<std::uint8_t> bytes = NumberedModule(module).Datagram();
      module_of[bytes] = module;
      w.socket.pending.push_back(bytes);
      if (verb == "arrive" && wake_ups.watching) reading.Readable();
    } else if (verb == "due") {
      if (!wake_ups.delay_running) return;
      wake_ups.delay_running = false;
      reading.BurstDue();
    } else if (verb == "tick") {
      reading.HandOverThenTick();
    } else {
      FAIL() << "no such step: " << step;
    }
  }

  Window w;
  CountingSource socket{w.socket};
  testing::FakeWakeUps wake_ups;
  std::chrono::steady_clock::time_point now;
  BurstReading reading{w.logic, socket, wake_ups, [this] { return now; }};
  std::map<std::vector<std::uint8_t>, int> module_of;
};

TEST(FormLogicReadingTest, ReadingWhatIsWaitingTakesSlicesUntilTheQueueTheLimitOrTheTimeRunsOut) {
  static constexpr std::size_t kSlice = FormLogic::kDatagramsPerBurstSlice;
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    std::size_t waiting;
    std::size_t limit;
    std::optional<milliseconds> within;
    milliseconds each_drain_takes;
    std::vector<std::size_t> drains;
    bool more;
  } cases[] = {
      {"an empty socket", 0, 1024, {}, milliseconds(0), {kSlice}, false},
      {"a short first slice ends it", 3, 1024, {}, milliseconds(0), {kSlice}, false},
      {"full slices read on until one comes back short",
       2 * kSlice + 1,
       1024,
       {},
       milliseconds(0),
       {kSlice, kSlice, kSlice},
       false},
      {"a queue of whole slices ends on an empty one",
       2 * kSlice,
       1024,
       {},
       milliseconds(0),
       {kSlice, kSlice, kSlice},
       false},
      {"the limit ends it, the last slice cut to it",
       3 * kSlice,
       kSlice + 4,
       {},
       milliseconds(0),
       {kSlice, 4},
       true},
      {"the time ends it after a full slice",
       3 * kSlice,
       1024,
       milliseconds(1),
       milliseconds(2),
       {kSlice},
       true},
      {"without a time bound slow drains read everything",
       2 * kSlice,
       1024,
       {},
       milliseconds(2),
       {kSlice, kSlice, kSlice},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowWithQueue q(c.waiting, c.each_drain_takes);
    EXPECT_EQ(q.w.logic.ReadWaitingDatagrams(q.socket, c.limit, c.within), c.more);
    EXPECT_THAT(q.socket.limits, ElementsAreArray(c.drains));
  }
}

TEST(BurstReadingTest, DatagramsAreHandedOverInArrivalOrderAndNoneLaterThanTheNextTick) {
  static_assert(FormLogic::kDatagramsPerBurstSlice == 16, "the part script reads 16 a slice");
  const BurstScript scripts[] = {
      {"outside a search each readable socket is read at once",
       {"arrive 1", "arrive 2"},
       {"answer 1 after 0 sends", "answer 2 after 0 sends"}},
      {"during a search the first datagram starts the delay, the burst is read when it ends",
       {"click", "arrive 1", "arrive 2", "arrive 3", "due"},
       {"watch:off", "delay 2", "answer 1 after 1 sends", "answer 2 after 1 sends",
        "answer 3 after 1 sends", "watch:on"}},
      {"each burst is one delay",
       {"click", "arrive 1", "due", "tick", "arrive 2", "arrive 3", "due"},
       {"watch:off", "delay 2", "answer 1 after 1 sends", "watch:on", "watch:off", "delay 2",
        "answer 2 after 2 sends", "answer 3 after 2 sends", "watch:on"}},
      {"a tick within the delay hands the burst over before it sends",
       {"click", "arrive 1", "arrive 2", "tick", "due"},
       {"watch:off", "delay 2", "cancel", "answer 1 after 1 sends", "answer 2 after 1 sends",
        "watch:on"}},
      {"datagrams not yet reported are handed over before the tick too",
       {"click", "queue 1", "queue 2", "tick", "arrive 3", "due"},
       {"answer 1 after 1 sends", "answer 2 after 1 sends", "watch:off", "delay 2",
        "answer 3 after 2 sends", "watch:on"}},
      {"a receive buffer too small for a burst is read at once during a search",
       {"click", "arrive 1", "arrive 2"},
       {"answer 1 after 1 sends", "answer 2 after 1 sends"},
       BurstReading::kLeastBufferForBursts - 1},
      {"a burst that takes longer than a part is read on right after, the watch still off",
       {"click",    "arrive 1", "queue 2",  "queue 3",  "queue 4",  "queue 5",  "queue 6",
        "queue 7",  "queue 8",  "queue 9",  "queue 10", "queue 11", "queue 12", "queue 13",
        "queue 14", "queue 15", "queue 16", "queue 17", "due",      "due"},
       {"watch:off",
        "delay 2",
        "answer 1 after 1 sends",
        "answer 2 after 1 sends",
        "answer 3 after 1 sends",
        "answer 4 after 1 sends",
        "answer 5 after 1 sends",
        "answer 6 after 1 sends",
        "answer 7 after 1 sends",
        "answer 8 after 1 sends",
        "answer 9 after 1 sends",
        "answer 10 after 1 sends",
        "answer 11 after 1 sends",
        "answer 12 after 1 sends",
        "answer 13 after 1 sends",
        "answer 14 after 1 sends",
        "answer 15 after 1 sends",
        "answer 16 after 1 sends",
        "delay 0",
        "answer 17 after 1 sends",
        "watch:on"},
       BurstReading::kLeastBufferForBursts,
       BurstReading::kBurstPart},
      {"answers waiting when the eleventh tick ends the search are counted, later ones in a burst",
       {"click", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick",
        "arrive 1", "arrive 2", "tick", "arrive 3", "arrive 4", "due"},
       {"watch:off", "delay 2", "cancel", "answer 1 after 11 sends", "answer 2 after 11 sends",
        "watch:on", "watch:off", "delay 2", "answer 3 after 12 sends", "answer 4 after 12 sends",
        "watch:on"}},
      {"after the search's end bursts are waited for as long as a request's answers are",
       {"click", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick",
        "tick", "later 199", "arrive 1", "due", "later 1", "arrive 2"},
       {"watch:off", "delay 2", "answer 1 after 12 sends", "watch:on", "answer 2 after 12 sends"}},
      {"a button that starts an exchange takes what the delay held back first",
       {"click", "arrive 1", "due", "tick", "tick", "tick", "tick", "tick", "tick", "tick", "tick",
        "tick", "tick", "tick", "arrive 2", "configure", "due", "arrive 3"},
       {"watch:off", "delay 2", "answer 1 after 1 sends", "watch:on", "watch:off", "delay 2",
        "cancel", "answer 2 after 12 sends", "watch:on", "answer 3 after 13 sends"}},
      {"a new search's click takes the held-back answers to the one before",
       {"click", "arrive 1", "click", "due"},
       {"watch:off", "delay 2", "cancel", "answer 1 after 1 sends", "watch:on"}},
  };
  for (const BurstScript& script : scripts) {
    SCOPED_TRACE(script.name);
    BurstReadingRun run(script.receive_buffer, script.each_drain_takes);
    for (const std::string& step : script.steps) run.Run(step);
    EXPECT_THAT(run.wake_ups.events, ElementsAreArray(script.expected));
    EXPECT_TRUE(run.wake_ups.watching) << "the socket is always watched again";
    EXPECT_TRUE(run.w.socket.pending.empty());
  }
}

TEST(BurstReadingTest, TheEleventhTickCountsTheAnswersItsDelayHeldBack) {
  BurstReadingRun run(BurstReading::kLeastBufferForBursts);
  run.Run("click");
  for (int tick = 1; tick <= 10; ++tick) run.Run("tick");
  run.Run("arrive 1");
  run.Run("arrive 2");
  run.Run("tick");
  EXPECT_EQ(run.w.logic.Controller().Mode(), ExchangeMode::Idle);
  EXPECT_EQ(run.w.logic.Table().DeviceCount(), 2);
  run.Run("arrive 3");
  run.Run("due");
  EXPECT_EQ(run.w.logic.Table().DeviceCount(), 2) << "an answer after the search is no answer";
}

TEST_F(FormLogicTest, AFailedDrainShowsTheErrorBoxAndTheNextWakeUpReadsOn) {
  testing::FakeDatagramSource socket;
  socket.handler = [this](std::span<const std::uint8_t> datagram) {
    logic.IdUDPServer1UDPRead(datagram);
  };
  logic.Button1Click();
  socket.pending.push_back(NumberedModule(1).Datagram());
  socket.drain_error = "Connection refused";
  logic.ReadOneTurn(socket);
  EXPECT_THAT(dialogs.shown, ElementsAre("error:Connection refused"))
      << "a failure of the socket layer, as an open or a send";

  socket.drain_error.reset();
  logic.ReadOneTurn(socket);
  EXPECT_EQ(logic.Table().DeviceCount(), 1);
  EXPECT_EQ(logic.Controller().Mode(), ExchangeMode::Search);
}

// Whatever a handler meets, not only socket errors: the error box shows its
// text and the window takes the next event as if nothing had happened.
TEST(FormLogicFailureTest, AnyFailureOfAHandlerEndsInOneErrorBoxAndTheWindowGoesOn) {
  const struct {
    const char* name;
    std::function<void(Window&)> before;  // runs without a fault
    std::function<void(Window&)> arm;
    std::function<void(Window&)> handler;
    const char* box;
  } cases[] = {
      {"creation, blanking the status line fails", [](Window&) {},
       [](Window& w) {
         w.surface.fail_on = "status:";
         w.surface.fault = std::make_exception_ptr(std::runtime_error("no status line"));
       },
       [](Window& w) { w.logic.FormCreate(); }, "error:no status line"},
      {"search button, opening meets a frame accessor's range error", [](Window&) {},
       [](Window& w) { w.link.fault = std::make_exception_ptr(std::out_of_range("offset 400")); },
       [](Window& w) { w.logic.Button1Click(); }, "error:offset 400"},
      {"timer, a send runs out of memory", [](Window& w) { w.logic.Button1Click(); },
       [](Window& w) { w.link.fault = std::make_exception_ptr(std::bad_alloc()); },
       [](Window& w) { w.logic.Timer1Timer(); }, "error:std::bad_alloc"},
      {"datagram, drawing its cell fails", [](Window& w) { w.logic.Button1Click(); },
       [](Window& w) {
         w.surface.fail_on = "cell:1,0=";
         w.surface.fault = std::make_exception_ptr(std::runtime_error("no cell"));
       },
       [](Window& w) { w.logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram()); },
       "error:no cell"},
      {"wake-up, the drain itself fails", [](Window& w) { w.logic.Button1Click(); },
       [](Window& w) { w.socket.fault = std::make_exception_ptr(std::length_error("drain")); },
       [](Window& w) { w.logic.ReadOneTurn(w.socket); }, "error:drain"},
      {"list press, filling the boxes fails", [](Window&) {},
       [](Window& w) {
         w.surface.fail_on = "boxes:";
         w.surface.fault = std::make_exception_ptr(std::runtime_error("no boxes"));
       },
       [](Window& w) { w.logic.StringGrid1MouseDown(PointerButton::Left, 1, 0); },
       "error:no boxes"},
      {"configure button, something that is no std::exception",
       [](Window& w) { w.logic.StringGrid1MouseDown(PointerButton::Left, 1, 0); },
       [](Window& w) { w.link.fault = std::make_exception_ptr(42); },
       [](Window& w) { w.logic.Button2Click(); }, "error:未知错误"},
      {"factory-reset button, a range error",
       [](Window& w) { w.logic.StringGrid1MouseDown(PointerButton::Left, 1, 0); },
       [](Window& w) { w.link.fault = std::make_exception_ptr(std::out_of_range("row 256")); },
       [](Window& w) { w.logic.Button3Click(); }, "error:row 256"},
      {"exit button, closing fails", [](Window&) {},
       [](Window& w) {
         w.surface.fail_on = "close";
         w.surface.fault = std::make_exception_ptr(std::runtime_error("no close"));
       },
       [](Window& w) { w.logic.Button4Click(); }, "error:no close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.logic.FormCreate();
    c.before(w);
    c.arm(w);
    w.socket.pending.push_back(NumberedModule(9).Datagram());
    EXPECT_NO_THROW(c.handler(w));
    const auto boxes = w.dialogs.shown;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), c.box);
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const std::string& box) { return box.starts_with("error:"); }),
              1);

    // The fault gone, a whole search runs and is drawn, the cell that
    // failed included.
    w.surface.fault = nullptr;
    w.link.fault = nullptr;
    w.socket.fault = nullptr;
    w.dialogs.shown.clear();
    w.surface.Take();
    w.logic.Button1Click();
    w.logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
    for (int tick = 0; tick < 11; ++tick) w.logic.Timer1Timer();
    EXPECT_THAT(w.dialogs.shown, IsEmpty());
    EXPECT_EQ(w.logic.Table().DeviceCount(), 1);
    EXPECT_EQ(w.logic.Controller().Mode(), ExchangeMode::Idle);
    const auto drawn = w.surface.Take();
    EXPECT_THAT(drawn, Contains("cell:1,0=MOD1"));
    EXPECT_THAT(drawn, Contains("status:检索完成，共检测设备1个。"));
  }
}

TEST_F(FormLogicTest, AFaultMetAgainWhileItsErrorBoxIsOpenIsOnlyLogged) {
  logic.Button1Click();
  link.fault = std::make_exception_ptr(std::bad_alloc());
  // The counter lives outside the callback, so the three nested ticks run in the first box only.
  // The box at the end of the test finds it at 3 and adds none.
  int ticks_while_open = 0;
  // Runs while the error box is up, as a toolkit's timer does during a modal box: the ticks call
  // back into a handler whose failure is still being shown.
  dialogs.while_showing_error = [&] {
    for (; ticks_while_open < 3; ++ticks_while_open) logic.Timer1Timer();
  };
  logic.Timer1Timer();
  EXPECT_THAT(dialogs.shown, ElementsAre("error:std::bad_alloc"));
  const auto lines = logic.Log().Lines();
  // The three ticks met the same fault and left one line each instead of boxes of their own.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
              ElementsAre("std::bad_alloc", "std::bad_alloc", "std::bad_alloc"));

  // Once the operator has closed it, the next failure has a box of its own.
  logic.Timer1Timer();
  EXPECT_THAT(dialogs.shown, ElementsAre("error:std::bad_alloc", "error:std::bad_alloc"));
}

TEST_F(FormLogicTest, AnErrorBoxThatFailsToShowLeavesItsTextInTheHiddenLog) {
  link.open_error = "Could not bind socket. Address and port are already in use.";
  // The dialog itself fails, so the text of the first error would be lost if it did not go to the
  // log. The handler must not let either exception out.
  dialogs.while_showing_error = [] { throw std::bad_alloc(); };
  EXPECT_NO_THROW(logic.Button1Click());
  EXPECT_EQ(logic.Log().Lines().back(),
            "Could not bind socket. Address and port are already in use.");

  dialogs.while_showing_error = nullptr;
  dialogs.shown.clear();
  // The failure inside the box must not leave the window believing that a box is still open, or
  // this error would be logged without being shown.
  logic.Button1Click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("error:Could not bind socket. Address and port are already in use."))
      << "the next failure has its box";
}

TEST_F(FormLogicTest, ConfigureSendsWhatTheBoxesHoldForTheSelectedModule) {
  SearchFinding(3);
  logic.StringGrid1MouseDown(PointerButton::Left, 2, 0);
  surface.boxes.ip = "10.9.9.9";
  link.sent.clear();
  logic.Button2Click();
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].bytes[kTargetMacOffset + 5], 2) << "addressed to module 2";
  EXPECT_EQ(link.sent[0].bytes[kIpOffset], 10);
  EXPECT_EQ(link.sent[0].bytes[kIpOffset + 1], 9);
}

TEST_F(FormLogicTest, ExitClosesUnlessTheAnswerIsNo) {
  for (const auto answer : {ConfirmAnswer::No, ConfirmAnswer::Yes, ConfirmAnswer::Closed}) {
    surface.Take();
    dialogs.answers = {answer};
    logic.Button4Click();
    if (answer == ConfirmAnswer::No) {
      EXPECT_THAT(surface.Take(), IsEmpty());
    } else {
      EXPECT_THAT(surface.Take(), ElementsAre("close"));
    }
  }
}

TEST_F(FormLogicTest, HiddenLogKeepsTheControllersLines) {
  // With no module found, the eleven ticks end in the timeout, whose line is the last in the log.
  SearchFinding(0);
  ASSERT_FALSE(logic.Log().Lines().empty());
  EXPECT_EQ(logic.Log().Lines().back(), "超时搜索设备失败");
}

TEST_F(FormLogicTest, HiddenLogPinsEveryShownNameByteOfARowAndTheListFollows) {
  for (const auto& c : testing::NameLogCases()) {
    SCOPED_TRACE(c.name);
    testing::ModuleReply module = NumberedModule(2);
    module.name = c.name_bytes;
    // Every case starts a new search, which empties the list, so the odd name lands in row 2 each
    // time.
    logic.Button1Click();
    logic.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
    // Taken after the first answer, so only the lines caused by the second are compared. That
    // answer logs both rows again, row 1 before row 2.
    const std::size_t before = logic.Log().Size();
    logic.IdUDPServer1UDPRead(module.Datagram());
    // A name is logged as 110 hex digits, which is 55 bytes: 4D4F4431 spells MOD1 and the 102
    // zeros are the 51 unused bytes behind it.
    EXPECT_THAT(LinesSince(logic.Log(), before),
                ElementsAre("4D4F4431" + std::string(102, '0'), "MOD1", "$00", c.hex, c.text,
                            c.last_pair, "搜索设备成功2"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((surface.cells[{2, 0}]), c.text);
    // Brings the search to its end so that the next case starts from an idle window.
    for (int tick = 0; tick < 11; ++tick) logic.Timer1Timer();
  }
}

// One configure or factory reset of module 2, as the hidden log, the status
// line and the boxes tell it from the press to the end.
TEST(FormLogicCommandTest, HiddenLogStatusAndBoxesTellTheWholeCommand) {
  enum class Outcome { Answered, SendsFail, NoSocket };
  const std::string configure_question = "confirm:警告:配置参数设置请谨慎!是否继续？";
  const std::string reset_question = "confirm:警告:恢复出厂设置请谨慎!是否继续？";
  const std::string send_failed = "广播发送失败：Network is unreachable";
  const std::string in_use = "Could not bind socket. Address and port are already in use.";
  // Each of the eleven ticks logs its failed send, then the timeout follows.
  const auto failed_sends_then = [&](const std::string& timeout) {
    std::vector<std::string> lines(11, send_failed);
    lines.push_back(timeout);
    return lines;
  };
  const struct {
    const char* name;
    bool configure;
    Outcome outcome;
    std::vector<std::string> log;
    std::vector<std::string> statuses;
    std::vector<std::string> boxes;
    std::size_t sends;
  } cases[] = {
      {"configure answered",
       true,
       Outcome::Answered,
       {"接受到的是子钟反馈的数值（修改参数反馈信息）2", "先听了循环下发", "修改配置成功！"},
       {"status:正在进行配置下发........", "status:修改配置成功！"},
       {configure_question},
       1},
      {"configure whose every send fails",
       true,
       Outcome::SendsFail,
       failed_sends_then("超时修改设备设置失败"),
       {"status:正在进行配置下发........", "status:修改设备配置失败，请检查设备及网络。"},
       {configure_question, "error:Network is unreachable"},
       0},
      {"configure without a socket",
       true,
       Outcome::NoSocket,
       {},
       {},
       {configure_question, "error:" + in_use},
       0},
      {"factory reset answered",
       false,
       Outcome::Answered,
       {"接受到的是子钟反馈的数值（恢复出厂设置）2", "先停了循环下发", "初始化成功！"},
       {"status:正在进行初始化........", "status:初始化成功！"},
       {reset_question},
       1},
      {"factory reset whose every send fails",
       false,
       Outcome::SendsFail,
       failed_sends_then("超时恢复设备出厂设置失败"),
       {"status:正在进行初始化........", "status:恢复出厂设置失败，请检查设备及网络。"},
       {reset_question, "error:Network is unreachable"},
       0},
      {"factory reset without a socket",
       false,
       Outcome::NoSocket,
       {},
       {},
       {reset_question, "error:" + in_use},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.logic.FormCreate();
    w.logic.Button1Click();
    for (int n = 1; n <= 2; ++n) w.logic.IdUDPServer1UDPRead(NumberedModule(n).Datagram());
    for (int tick = 0; tick < 11; ++tick) w.logic.Timer1Timer();
    w.logic.StringGrid1MouseDown(PointerButton::Left, 2, 0);
    const std::size_t before = w.logic.Log().Size();
    w.surface.Take();
    w.link.sent.clear();
    if (c.outcome == Outcome::SendsFail) w.link.send_error = "Network is unreachable";
    if (c.outcome == Outcome::NoSocket) w.link.open_error = in_use;

    c.configure ? w.logic.Button2Click() : w.logic.Button3Click();
    if (c.outcome == Outcome::NoSocket) {
      EXPECT_EQ(w.logic.Controller().Mode(), ExchangeMode::Idle);
      EXPECT_FALSE(w.timer.running);
    }
    if (c.outcome == Outcome::Answered) {
      const std::uint8_t code = c.configure ? REPLY_CONFIGURE : REPLY_FACTORY_RESET;
      w.logic.IdUDPServer1UDPRead(NumberedModule(2, code).Datagram());
    }
    for (int tick = 0; tick < 11; ++tick) w.logic.Timer1Timer();

    EXPECT_THAT(LinesSince(w.logic.Log(), before), ElementsAreArray(c.log));
    std::vector<std::string> statuses;
    for (const auto& drawn : w.surface.Take()) {
      if (drawn.starts_with("status:")) statuses.push_back(drawn);
    }
    EXPECT_THAT(statuses, ElementsAreArray(c.statuses));
    EXPECT_THAT(w.dialogs.shown, ElementsAreArray(c.boxes));
    EXPECT_EQ(w.link.sent.size(), c.sends);
    EXPECT_EQ(w.logic.Controller().Mode(), ExchangeMode::Idle);
  }
}

}  // namespace
}  // namespace vorlanth::ui
