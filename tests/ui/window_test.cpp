/*
 * Drives a real TForm1 through clicks, keys and context-menu events, and checks what its widgets,
 * row selection, exchange mode, dialogs and outgoing datagrams then show. Answers from modules are
 * handed straight to the form's receive handler and timer ticks are called directly, so an
 * exchange runs to its end without waiting for real time or a network. The fixture owns a fake
 * link, scripted dialogs and one shown window; the tests on texts and accessibility build their
 * own form instead, because the language has to be chosen before the form is constructed. Two ways
 * of counting rows meet here: the form's own rows count the header as 0, while Qt's model rows
 * start at the first data row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "support/engine_fakes.h"
#include "support/expected_layout.h"
#include "support/frame_builders.h"
#include "support/ui_fakes.h"
#include "texts/texts.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/qt_text.h"
#include "ui/window_language.h"
#include "window_support.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::NumberedModule;

// Decodes a literal for comparison with a QString. The helpers that return std::string need no
// such step, since both sides are then UTF-8 bytes.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The window with every exchange going to a fake link and every box to a
// script, so nothing touches a socket or waits for an answer.
class WindowTest : public ::testing::Test {
 public:
  // The scripted dialogs go in before the window is shown or a button is clicked, so no question
  // opens a real box. The check is an EXPECT because googletest's ASSERT macros return from the
  // function and cannot be used in a constructor.
  WindowTest() {
    form.UseDialogs(dialogs);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  DeviceGrid& Grid() { return *form.StringGrid1; }
  // Takes a row with the header as 0: row 1 becomes model row 0, and row 0 would be model row -1,
  // which has no cell. Header clicks therefore need another route than this helper.
  QPoint CellCentre(int row, int column) { return testing::CellCentre(Grid(), row, column); }
  void PressCell(Qt::MouseButton button, int row, int column = 0) {
    testing::PressCell(Grid(), button, row, column);
  }
  std::vector<std::string> Boxes() const { return testing::BoxTexts(form); }
  std::vector<std::string> Cells(int row) { return testing::RowTexts(Grid(), row); }
  // Calls the handler directly, so the form has dealt with the datagram by the time this returns
  // and no event loop has to run in between.
  void Receive(const testing::Bytes& datagram) { form.IdUDPServer1UDPRead(datagram); }
  // A search in which modules 1..count answer, run to its end.
  void SearchFinding(int count) {
    // The click starts the search, the datagrams arrive while it runs, and eleven ticks end it.
    // The order matters: answers must come before the last tick to count as found in this search.
    form.Button1->click();
    for (int n = 1; n <= count; ++n) Receive(NumberedModule(n).Datagram());
    for (int tick = 0; tick < 11; ++tick) form.Timer1Timer();
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
    // with its next line.
    ASSERT_EQ(form.Controller().Mode(), ui::ExchangeMode::Idle);
  }

  // Members are destroyed in reverse order, so the form goes first while the link and the dialogs
  // it was given still exist. Keep the form last.
  testing::FakeLink link;
  testing::ScriptedDialogs dialogs;
  TForm1 form{link};
};

// In the order Edit1 to Edit6: name, IP address, mask, gateway, NTP server, polling interval. The
// interval counts units of 10 ms, so 60000 is 600 s. Tests also use these texts as a sign that no
// row was selected, because selecting one overwrites all six boxes.
const std::vector<std::string> kDesignTimeBoxes = {
    "SNTP_MODULE11", "192.168.0.200", "255.255.255.0", "192.168.0.1", "192.168.0.69", "60000"};

TEST_F(WindowTest, StartsWithHeaderBlankStatusDesignTextsAndFourEmptyRows) {
  EXPECT_EQ(form.windowTitle(), Utf8("VorlanthNTP子钟设置"));
  // RowCount includes the header, so 5 means four data rows.
  EXPECT_EQ(Grid().RowCount(), 5);
  EXPECT_THAT(Cells(0), ElementsAre("模块名", "模块IP", "模块MAC地址"));
  for (int row = 1; row < 5; ++row) EXPECT_THAT(Cells(row), ElementsAre("", "", ""));
  // The idle status text is a single space, not an empty string.
  EXPECT_EQ(form.Label9->text(), Utf8(" "));
  EXPECT_EQ(form.Label10->text(), Utf8("技术支持：请联系设备供应商"));
  EXPECT_THAT(Boxes(), ElementsAreArray(kDesignTimeBoxes));

  // The first data row is highlighted, yet no module is selected.
  EXPECT_EQ(Grid().currentRow(), 0);
  EXPECT_EQ(Grid().selectionModel()->selectedRows().size(), 1);
  // SelectedRow counts the header as row 0, so 0 means that no module is selected, whereas
  // currentRow 0 is the first data row.
  EXPECT_EQ(form.Table().SelectedRow(), 0);
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Idle);
  EXPECT_FALSE(form.Timer1.isActive());
  // Showing the window does not open the link; the first exchange does that.
  EXPECT_EQ(link.open_calls, 0);
  EXPECT_FALSE(form.IdUDPServer1.IsOpen());
  EXPECT_FALSE(form.Memo1->isVisible());
  EXPECT_EQ(form.HiddenLog().Size(), 0u);
}

// QRect's four-number constructor takes left, top, width and height, in the same order as the
// table, and not two corners.
QRect Rect(const testing::ExpectedPlace& place) {
  return {place.left, place.top, place.width, place.height};
}

TEST_F(WindowTest, ControlsKeepTheirNamesParentsAndPlaces) {
  for (const auto& c : testing::kExpectedPlaces) {
    SCOPED_TRACE(c.name);
    const auto* control = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    // findChild searches the whole tree below the form, so finding a control says nothing about
    // which frame holds it. The parent is compared separately, which also matters for the next
    // check, since geometry is relative to the parent.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    EXPECT_EQ(control->geometry(), Rect(c));
  }
  // The width of these labels depends on the font's metrics, so only a lower limit is checked, not
  // an exact rectangle.
  for (const char* label : testing::kLabelsFittingTheirText) {
    SCOPED_TRACE(label);
    const auto* control = form.findChild<QLabel*>(QString::fromLatin1(label));
    ASSERT_NE(control, nullptr);
    EXPECT_GE(control->width(), control->sizeHint().width()) << "a label that fits its text";
  }
  EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
  // Unlike the controls' geometry, frameGeometry includes the window's frame and is given in
  // screen coordinates.
  EXPECT_EQ(form.frameGeometry(), Rect(testing::kExpectedWindow));
}

// Made larger, the window gives the room to the list: the settings keep to
// the right edge, the status line to the bottom; back at its layout's size,
// or smaller, every control is where the layout puts it.
TEST_F(WindowTest, AWindowMadeLargerGivesTheRoomToTheList) {
  SearchFinding(4);
  const QSize layout_size = form.size();
  // Collects rectangles in a fixed order that the numeric indexes below rely on: a control added
  // in the middle of the list shifts every index after it.
  const auto places = [this] {
    std::vector<QRect> all;
    const QWidget* controls[] = {form.GroupBox1, &Grid(),        form.GroupBox3, form.Edit2,
                                 form.Label9,    form.GroupBox5, form.Label10};
    for (const QWidget* control : controls) {
      all.push_back(control->geometry());
    }
    return all;
  };
  const std::vector<QRect> at_layout = places();
  const int name_column = Grid().columnWidth(0);
  const int list_height = Grid().viewport()->height();

  form.resize(layout_size + QSize(200, 300));
  const std::vector<QRect> larger = places();
  // adjusted moves only the right and bottom edges here, so the frame grows by 200 by 300 in
  // place. translated, used for the settings, shifts a rectangle and keeps its size.
  EXPECT_EQ(larger[0], at_layout[0].adjusted(0, 0, 200, 300)) << "the list's frame";
  EXPECT_EQ(larger[1], at_layout[1].adjusted(0, 0, 200, 300)) << "the list";
  EXPECT_EQ(larger[2], at_layout[2].translated(200, 0)) << "the settings' frame";
  // Geometry is relative to the parent, so a box inside a frame that moved 200 pixels to the right
  // still reports its old rectangle.
  EXPECT_EQ(larger[3], at_layout[3]) << "a box, in its frame";
  EXPECT_EQ(larger[4], at_layout[4]) << "the status line, in its frame";
  EXPECT_EQ(larger[5], at_layout[5].translated(0, 300).adjusted(0, 0, 200, 0)) << "status frame";
  EXPECT_EQ(larger[6], at_layout[6].translated(200, 0)) << "the support line";
  // The name column takes the whole 200 pixels of extra width.
  EXPECT_EQ(Grid().columnWidth(0), name_column + 200);
  EXPECT_EQ(Grid().viewport()->height(), list_height + 300) << "room for more rows";

  // The first size checks the way back from the enlarged window. The second is smaller than the
  // layout: the controls are not squeezed or moved.
  for (const QSize size : {layout_size, QSize(300, 200)}) {
    form.resize(size);
    EXPECT_EQ(places(), at_layout);
    EXPECT_EQ(Grid().columnWidth(0), name_column);
  }
}

TEST_F(WindowTest, DeviceListHasFixedColumnsRowsAndNoEditing) {
  // These widths hold while the four empty rows need no scroll bar; once one appears, column 0
  // gives up the room for it.
  EXPECT_EQ(Grid().columnWidth(0), 102);
  EXPECT_EQ(Grid().columnWidth(1), 100);
  EXPECT_EQ(Grid().columnWidth(2), 100);
  EXPECT_EQ(Grid().rowHeight(0), 24);
  EXPECT_EQ(Grid().horizontalHeader()->height(), 24);
  EXPECT_FALSE(Grid().verticalHeader()->isVisible());
  EXPECT_EQ(Grid().editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(Grid().selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(WindowTest, FontsAreMappedOntoInstalledFacesOfTheSameKind) {
  const struct {
    const QWidget* control;
    const char* face;
    int pixel_size;
    bool bold;
  } cases[] = {
      {form.Button1, "UKai", 56, true},
      {form.Button2, "UKai", 16, true},
      {form.Button4, "UKai", 16, true},
      {form.StringGrid1, "UMing", 11, false},
      {form.StringGrid1->horizontalHeader(), "UMing", 11, false},
      {form.Edit1, "UMing", 11, false},
      {form.Label1, "WenQuanYi Micro Hei", 11, false},
      {form.Edit2, "WenQuanYi Micro Hei", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    // QFontInfo reports the face that was really matched on this machine, while the control's font
    // only repeats what was asked for. The family is read from the first, the size and weight from
    // the second.
    const QFontInfo shown(c.control->font());
    EXPECT_TRUE(shown.family().contains(QString::fromLatin1(c.face)))
        << shown.family().toStdString();
    EXPECT_EQ(c.control->font().pixelSize(), c.pixel_size);
    EXPECT_EQ(c.control->font().bold(), c.bold);
  }
  for (const QPushButton* red : {form.Button3, form.Button4}) {
    EXPECT_EQ(red->palette().color(QPalette::ButtonText), QColor(Qt::red));
  }
  // The counterpart to the loop above: without it, a red button text set for the whole window
  // would pass.
  EXPECT_NE(form.Button2->palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST_F(WindowTest, TabGoesThroughTheControlsInKeyboardOrder) {
  form.activateWindow();
  // QApplication::focusWidget is null unless a window of the application is active, so the calls
  // below need an active window first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Button1->setFocus();
  std::vector<std::string> order = {QApplication::focusWidget()->objectName().toStdString()};
  // There are eleven stops. Eleven Tabs from Button1 pass the other ten and come back, which gives
  // 12 names with Button1 at both ends.
  for (int step = 0; step < 11; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_THAT(order, ElementsAre("Button1", "StringGrid1", "Edit3", "Edit4", "Edit6", "Edit5",
                                 "Edit1", "Edit2", "Button2", "Button3", "Button4", "Button1"));
}

TEST_F(WindowTest, LeftPressOnAnEmptyRowBeforeAnySearchSelectsItsZeroedRecord) {
  // Row 2 with the header counted is model row 1, hence currentRow 1 below. The row has no module
  // yet, so its record holds an empty name and zeros, and these replace the design-time texts in
  // the boxes.
  PressCell(Qt::LeftButton, 2, 1);
  EXPECT_EQ(form.Table().SelectedRow(), 2);
  EXPECT_THAT(Boxes(), ElementsAre("", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"));
  EXPECT_EQ(Grid().currentRow(), 1);
  EXPECT_EQ(Grid().currentColumn(), 1);
  EXPECT_EQ(Grid().selectionModel()->selectedRows().size(), 1);
}

TEST_F(WindowTest, OnlyALeftPressOnADataRowSelects) {
  const struct {
    const char* name;
    std::function<void(WindowTest&)> act;
  } cases[] = {
      {"right press on a data row", [](WindowTest& t) { t.PressCell(Qt::RightButton, 2); }},
      {"middle press on a data row", [](WindowTest& t) { t.PressCell(Qt::MiddleButton, 3); }},
      {"left press on the header",
       [](WindowTest& t) {
         // The header is a widget with its own viewport, so the click goes there at a fixed point
         // instead of through CellCentre.
         QTest::mouseClick(t.Grid().horizontalHeader()->viewport(), Qt::LeftButton, {},
                           QPoint(20, 10));
       }},
      {"left press below the last row",
       [](WindowTest& t) {
         // Rows are 24 pixels high, so the last row ends 12 below its centre. A point 40 below the
         // centre is 28 past its edge, on empty viewport.
         QTest::mouseClick(t.Grid().viewport(), Qt::LeftButton, {},
                           QPoint(20, t.CellCentre(4, 0).y() + 40));
       }},
      {"keys that leave the current row where it is",
       [](WindowTest& t) {
         QTest::keyClick(&t.Grid(), Qt::Key_Right);
         // The highlight is on the first data row, so Up has no row to move to, and Right changes
         // only the column.
         QTest::keyClick(&t.Grid(), Qt::Key_Up);
         QTest::keyClick(&t.Grid(), Qt::Key_Tab);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*this);
    // The cases run one after another in the same window, so the selection and the boxes must stay
    // untouched through the whole sequence.
    EXPECT_EQ(form.Table().SelectedRow(), 0);
    EXPECT_THAT(Boxes(), ElementsAreArray(kDesignTimeBoxes));
  }
}

// With 20 modules found and row 2 clicked, each key selects the row it
// moves the highlight to, as a click on that row would.
TEST_F(WindowTest, KeysThatMoveTheHighlightSelectTheRowItLandsOn) {
  // Selected rows count the header as 0, so End reaches 20 with 20 modules. Page Down lands on 10,
  // eight rows below row 2. That step depends on the visible height of the list, so a change to
  // the layout or the row height changes the expected number.
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int selected;
  } cases[] = {
      {"Down", Qt::Key_Down, {}, 3},
      {"Up", Qt::Key_Up, {}, 1},
      {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, 3},
      {"Home", Qt::Key_Home, {}, 1},
      {"End", Qt::Key_End, {}, 20},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 20},
      {"Page Down", Qt::Key_PageDown, {}, 10},
      {"Page Up", Qt::Key_PageUp, {}, 1},
      {"Enter", Qt::Key_Return, {}, 2},
      {"Space", Qt::Key_Space, {}, 2},
      {"Left keeps the row", Qt::Key_Left, {}, 2},
  };
  SearchFinding(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from row 2 again, because the one before it may have moved the selection.
    PressCell(Qt::LeftButton, 2);
    ASSERT_EQ(form.Table().SelectedRow(), 2);
    QTest::keyClick(&Grid(), c.key, c.modifiers);
    EXPECT_EQ(form.Table().SelectedRow(), c.selected);
    EXPECT_EQ(Grid().currentRow() + 1, c.selected) << "the highlight is on the selected row";
    // The fake module n is named MODn and has the address 10.0.0.n, so the two boxes show which
    // record was loaded, not only which row is marked.
    EXPECT_EQ(Boxes()[0], "MOD" + std::to_string(c.selected));
    EXPECT_EQ(Boxes()[1], "10.0.0." + std::to_string(c.selected));
  }
}

// With more rows than the list shows, the vertical scroll bar takes its
// width from the name column: every MAC stays whole in view, and each
// cell's whole text is its tooltip.
TEST_F(WindowTest, WithAScrollBarTheWholeMacStaysInView) {
  SearchFinding(20);
  // The scroll bar may come up only after pending layout work has run, so the event loop is given
  // up to two seconds. The widths below mean nothing before that.
  ASSERT_TRUE(
      testing::RunEventsUntil([this] { return Grid().verticalScrollBar()->isVisible(); }, 2000));
  const QFontMetrics metrics(Grid().font());
  const int viewport = Grid().viewport()->width();
  for (int row = 1; row <= 20; ++row) {
    SCOPED_TRACE(row);
    const QString mac = Grid().CellText(row, 2);
    // The left edge of the MAC column, an inset of 2 pixels and the width of the text must
    // together end inside the viewport; otherwise the last digits would be cut off.
    EXPECT_LE(Grid().columnViewportPosition(2) + 2 + metrics.horizontalAdvance(mac), viewport);
    EXPECT_EQ(Grid().item(row - 1, 2)->toolTip(), mac);
    EXPECT_EQ(Grid().item(row - 1, 0)->toolTip(), Grid().CellText(row, 0));
  }
}

// Ctrl+C copies the current cell, Ctrl+Shift+C the whole list with its
// header; the selection stays as it was.
TEST_F(WindowTest, CopyKeysPutTheCurrentCellOrTheWholeListOnTheClipboard) {
  SearchFinding(2);
  PressCell(Qt::LeftButton, 2, 2);
  // Ctrl+C gives the bare cell text with no line end. The whole list has eight tab-separated
  // fields per module, although the grid shows three, and every line ends in a line break, the
  // last one too.
  const struct {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    const char* copied;
  } cases[] = {
      {"Ctrl+C", Qt::ControlModifier, "0A:0B:0C:0D:00:02"},
      {"Ctrl+Shift+C, every setting as the command line lists it",
       Qt::ControlModifier | Qt::ShiftModifier,
       "模块ID\t模块MAC地址\t模块名\t模块IP\t子网掩码\t默认网关\tNTP服务器\t轮训间隔（*10ms）\n"
       "02:00:00:00:00:01\t0A:0B:0C:0D:00:01\tMOD1\t10.0.0.1\t255.255.255.0\t192.168.0.1\t192.168."
       "0.69\t60000\n"
       "02:00:00:00:00:02\t0A:0B:0C:0D:00:02\tMOD2\t10.0.0.2\t255.255.255.0\t192.168.0.1\t192.168."
       "0.69\t60000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that a key that copies nothing cannot pass on text left from
    // before.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&Grid(), Qt::Key_C, c.modifiers);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Utf8(c.copied));
    EXPECT_EQ(form.Table().SelectedRow(), 2);
  }
}

// A right press leaves the highlight on row 2; "复制单元格" in its menu copies
// the cell pressed on.
TEST_F(WindowTest, CopyCellFromTheMenuCopiesTheCellUnderThePointer) {
  SearchFinding(4);
  PressCell(Qt::LeftButton, 2);
  QGuiApplication::clipboard()->clear();
  // The timer is queued before the event is sent because the menu runs its own event loop:
  // sendEvent returns only after the menu has closed, so the menu has to be operated from inside
  // that loop.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->actions().front()->trigger();
    // Triggering an action from code does not close the menu. Without this call the menu's loop
    // would go on and the test would hang.
    menu->close();
  });
  const QPoint at = CellCentre(4, 1);
  // The event carries the position twice, in viewport and in screen coordinates, and both must
  // name the same point: the first finds the cell, the second places the menu.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid().viewport()->mapToGlobal(at));
  QApplication::sendEvent(Grid().viewport(), &event);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Utf8("10.0.0.4"));
  EXPECT_EQ(Grid().currentRow(), 1);
  EXPECT_EQ(form.Table().SelectedRow(), 2);
}

// Ctrl+L opens the log window with the lines the hidden log holds, and it
// shows each new one as it comes; the main window keeps its look.
TEST_F(WindowTest, CtrlLOpensTheLogWindowWithTheLinesAsTheyCome) {
  SearchFinding(1);
  const std::vector<std::string> before = form.HiddenLog().Lines();
  // The comparisons below use front() and back(), which need at least one line.
  ASSERT_FALSE(before.empty());
  const QSize size = form.size();
  form.activateWindow();
  // A shortcut is matched only in an active window, so Ctrl+L would go unnoticed without this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
  LogWindow* log = form.LogWindowShown();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isVisible());
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->toPlainText().split('\n').size(), static_cast<qsizetype>(before.size()));
  EXPECT_EQ(log->toPlainText().split('\n').front(), Utf8(before.front().c_str()));

  // This search runs while the log window is open, so its lines have to reach the window without
  // it being opened again.
  SearchFinding(2);
  const std::vector<std::string> after = form.HiddenLog().Lines();
  EXPECT_EQ(log->toPlainText().split('\n').size(), static_cast<qsizetype>(after.size()));
  EXPECT_EQ(log->toPlainText().split('\n').back(), Utf8(after.back().c_str()));
  EXPECT_EQ(form.size(), size);
  EXPECT_FALSE(form.Memo1->isVisible());
}

// The log window goes with Escape or Ctrl+W, as with its frame's close box.
TEST_F(WindowTest, EscapeOrCtrlWClosesTheLogWindow) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"Escape", Qt::Key_Escape, {}}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Called again for the second case, which also shows that a closed log window can be reopened.
    form.ShowLogWindow();
    LogWindow* log = form.LogWindowShown();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    QTest::keyClick(log, c.key, c.modifiers);
    EXPECT_FALSE(log->isVisible());
    EXPECT_TRUE(form.isVisible());
  }
}

// Buttons take Enter as they take Space; Shift+F10 and the menu key open
// the list's menu, on its current cell.
TEST_F(WindowTest, EnterPressesTheFocusedButtonAndShiftF10OpensTheListsMenu) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    // Both the record and the script are set anew for each key. The answer No keeps the press from
    // starting an exchange; the question alone proves that the button was pressed.
    dialogs.shown.clear();
    dialogs.answers = {ui::ConfirmAnswer::No};
    form.Button2->setFocus();
    // Key_Enter is the key on the numeric keypad, and a real press of it carries the keypad
    // modifier.
    QTest::keyClick(form.Button2, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_THAT(dialogs.shown, ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？"));
  }

  SearchFinding(2);
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } menu_keys[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"Menu", Qt::Key_Menu, {}}};
  for (const auto& c : menu_keys) {
    SCOPED_TRACE(c.name);
    QStringList shown;
    QPoint at;
    // Queued first, since the key press does not return until the menu closes. If no menu opens,
    // the list stays empty and the comparison after the key press fails. The captured locals
    // outlive the call because it runs within that key press.
    QTimer::singleShot(0, [&shown, &at] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* action : menu->actions()) shown << action->text();
        at = menu->pos();
        menu->close();
      }
    });
    Grid().setFocus();
    QTest::keyClick(&Grid(), c.key, c.modifiers);
    // Qt shows the part of an action's text after the tab as its shortcut, so the tab belongs to
    // the expected text.
    EXPECT_EQ(shown, QStringList({Utf8("复制单元格\tCtrl+C"), Utf8("复制整个列表\tCtrl+Shift+C")}));
    const QRect cell = Grid().visualRect(Grid().currentIndex());
    // A popup's position is in screen coordinates, so the centre of the cell is mapped to the
    // screen before the two are compared.
    EXPECT_EQ(at, Grid().viewport()->mapToGlobal(cell.center()));
  }
}

// Before any search the first row is highlighted, but nothing is selected
// until Enter or Space takes it.
TEST_F(WindowTest, EnterOrSpaceSelectsTheHighlightedRowBeforeAnySearch) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    // A selection stays once it is made, so each key needs a window of its own in which nothing
    // has been selected yet.
    TForm1 fresh{link};
    fresh.UseDialogs(dialogs);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_EQ(fresh.Table().SelectedRow(), 0);
    QTest::keyClick(fresh.StringGrid1, key);
    EXPECT_EQ(fresh.Table().SelectedRow(), 1);
    EXPECT_THAT(testing::BoxTexts(fresh),
                ElementsAre("", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"));
  }
}

TEST_F(WindowTest, DraggingOverRowsHighlightsARangeButSelectsOnlyThePressedRow) {
  SearchFinding(3);
  PressCell(Qt::LeftButton, 2);
  const auto before = Boxes();
  EXPECT_EQ(form.Table().SelectedRow(), 2);

  QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
  // A move during a drag has no button that changed, hence NoButton, but has the left one held
  // down. The held button is what makes the view extend its highlight.
  QMouseEvent move(QEvent::MouseMove, CellCentre(3, 0),
                   Grid().viewport()->mapToGlobal(CellCentre(3, 0)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(Grid().viewport(), &move);
  QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, CellCentre(3, 0));

  EXPECT_EQ(form.Table().SelectedRow(), 1) << "the press selects";
  // The press on row 1 and the move to row 3 cover rows 1, 2 and 3, while the boxes keep the
  // record of row 1.
  EXPECT_EQ(Grid().selectionModel()->selectedRows().size(), 3) << "the drag highlights";
  EXPECT_EQ(Boxes()[0], "MOD1");
  EXPECT_NE(Boxes(), before);
}

TEST_F(WindowTest, SearchShowsEachModuleAndEndsSelectingTheFirst) {
  form.Button1->click();
  EXPECT_EQ(link.open_calls, 1);
  EXPECT_TRUE(form.Timer1.isActive());
  EXPECT_EQ(form.Label9->text(), Utf8("正在检索......"));
  Receive(NumberedModule(1).Datagram());
  Receive(NumberedModule(2).Datagram());
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_THAT(Cells(1), ElementsAre("MOD1", "10.0.0.1", "0A:0B:0C:0D:00:01"));
  EXPECT_THAT(Cells(2), ElementsAre("MOD2", "10.0.0.2", "0A:0B:0C:0D:00:02"));

  // A click during the search selects at once.
  PressCell(Qt::LeftButton, 2);
  // The selection follows the click while the search still runs; the end of the search then moves
  // it back to the first module.
  EXPECT_EQ(form.Table().SelectedRow(), 2);
  EXPECT_EQ(Boxes()[1], "10.0.0.2");

  for (int tick = 0; tick < 11; ++tick) form.Timer1Timer();
  EXPECT_FALSE(form.Timer1.isActive());
  EXPECT_EQ(form.Label9->text(), Utf8("检索完成，共检测设备2个。"));
  EXPECT_EQ(form.Table().SelectedRow(), 1);
  EXPECT_EQ(Boxes()[0], "MOD1");
  EXPECT_EQ(Grid().currentRow(), 0) << "the highlight is on the row the search selected";
  // The click and the eleven ticks together leave 12 datagrams in the link.
  EXPECT_EQ(link.sent.size(), 12u);
  EXPECT_GT(form.HiddenLog().Size(), 0u);
  EXPECT_EQ(form.HiddenLog().Line(form.HiddenLog().Size() - 1), "搜索设备成功2");
}

TEST_F(WindowTest, AfterASearchTheHighlightedRowIsTheSelectedOne) {
  SearchFinding(3);
  PressCell(Qt::LeftButton, 3);
  ASSERT_EQ(Grid().currentRow(), 2);
  SearchFinding(3);
  EXPECT_EQ(form.Table().SelectedRow(), 1);
  EXPECT_EQ(Grid().currentRow(), 0);
  const QModelIndexList highlighted = Grid().selectionModel()->selectedRows();
  // The second search must drop the old highlight on the third row as well as set the new one, so
  // exactly one row may be left.
  ASSERT_EQ(highlighted.size(), 1);
  EXPECT_EQ(highlighted.front().row(), 0);
}

TEST_F(WindowTest, AStartOperationDuringARunningExchangeKeepsTimer1OnItsBeat) {
  form.Button1->click();
  // No events meanwhile: the tick that falls due stays due.
  QTest::qSleep(120);
  form.Button1->click();
  EXPECT_TRUE(form.Timer1.isActive());
  // The timer's interval is 200 ms and 120 ms have passed, so at most 80 remain if the second
  // click left it running.
  EXPECT_LE(form.Timer1.remainingTime(), 80) << "a timer started afresh would wait 200 ms";
}

// A later search first cuts the list down to one row and then grows it again,
// possibly in another order: every row must show its new module, even where
// a dropped row had held the same texts.
TEST_F(WindowTest, RowsDroppedAndAddedAgainByTheNextSearchShowTheirNewModules) {
  SearchFinding(3);
  form.Button1->click();
  // The answers come in reverse order, so rows 1 and 3 change places compared with the first
  // search, while row 2 gets the same texts again.
  for (int n : {3, 2, 1}) Receive(NumberedModule(n).Datagram());
  EXPECT_EQ(Grid().RowCount(), 4);
  EXPECT_THAT(Cells(1), ElementsAre("MOD3", "10.0.0.3", "0A:0B:0C:0D:00:03"));
  EXPECT_THAT(Cells(2), ElementsAre("MOD2", "10.0.0.2", "0A:0B:0C:0D:00:02"));
  EXPECT_THAT(Cells(3), ElementsAre("MOD1", "10.0.0.1", "0A:0B:0C:0D:00:01"));

  // The count includes the header: 2 keeps one module row, and 4 brings two back. They come back
  // blank, because changing the count does not fill rows; ShowDeviceRow does that from the
  // records, which are still held.
  form.View().SetDeviceRowCount(2);
  form.View().SetDeviceRowCount(4);
  EXPECT_THAT(Cells(3), ElementsAre("", "", ""));
  form.View().ShowDeviceRow(3);
  EXPECT_THAT(Cells(3), ElementsAre("MOD1", "10.0.0.1", "0A:0B:0C:0D:00:01"));
}

TEST_F(WindowTest, ListRowsOutsideTheListAreIgnored) {
  SearchFinding(2);
  // With two modules, rows 1 and 2 are valid. Row 0 is the header, whose titles must not be
  // overwritten, and 3 is the first row past the end.
  for (int row : {-1, 0, 3, 255, 1000}) {
    SCOPED_TRACE(row);
    form.View().ShowDeviceRow(row);
  }
  EXPECT_EQ(Grid().RowCount(), 3);
  EXPECT_THAT(Cells(0), ElementsAre("模块名", "模块IP", "模块MAC地址"));
}

TEST_F(WindowTest, NonAnswerBeforeAnyModuleLeavesTheHeaderAlone) {
  form.Button1->click();
  // Thirty equal bytes are not a module's answer. The start of the search has cut the list down to
  // its header, so this must neither add a row nor write into row 0.
  Receive(testing::Bytes(30, 0xAB));
  EXPECT_EQ(Grid().RowCount(), 1);
  EXPECT_THAT(Cells(0), ElementsAre("模块名", "模块IP", "模块MAC地址"));
}

TEST_F(WindowTest, ConfigureAndFactoryResetGoThroughTheCommands) {
  SearchFinding(1);
  // Drops what the search sent, so that from here on the list holds only what the commands send.
  link.sent.clear();

  dialogs.answers = {ui::ConfirmAnswer::No};
  form.Button2->click();
  EXPECT_THAT(link.sent, IsEmpty());

  // 256 does not fit into one part of an address, so the command stops with a box after the
  // question and sends nothing.
  form.Edit2->setText(QStringLiteral("192.168.0.256"));
  form.Button2->click();
  EXPECT_THAT(link.sent, IsEmpty());

  form.Edit2->setText(QStringLiteral("10.0.0.77"));
  form.Edit1->setText(Utf8("新名字  "));
  form.Button2->click();
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Configure);
  ASSERT_EQ(link.sent.size(), 1u);
  // The fourth byte of the address field is the last part of 10.0.0.77.
  EXPECT_EQ(link.sent[0].bytes[kIpOffset + 3], 77);
  EXPECT_EQ(form.Label9->text(), Utf8("正在进行配置下发........"));

  // The module answers with what it now holds, not what was sent: the row
  // and the boxes show that, and a box says what it kept.
  testing::ModuleReply reply = NumberedModule(1, REPLY_CONFIGURE);
  reply.ip = {10, 0, 0, 78};
  Receive(reply.Datagram());
  EXPECT_EQ(form.Label9->text(), Utf8("模块应答的配置与下发的不同！"));
  EXPECT_THAT(Cells(1), ElementsAre("MOD1", "10.0.0.78", "0A:0B:0C:0D:00:01"));
  EXPECT_EQ(Boxes()[1], "10.0.0.78");
  EXPECT_EQ(Boxes()[0], "MOD1");

  form.Button3->click();
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::FactoryReset);
  // No module answers the reset, so the eleven ticks run out and the exchange ends in failure.
  for (int tick = 0; tick < 11; ++tick) form.Timer1Timer();
  EXPECT_EQ(form.Label9->text(), Utf8("恢复出厂设置失败，请检查设备及网络。"));

  // The order proves the sequence of each command: the question comes first, and only then the
  // check of the input or the result.
  EXPECT_THAT(dialogs.shown,
              ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？",
                          "confirm:警告:配置参数设置请谨慎!是否继续？", "inform:IP地址输入错误！",
                          "confirm:警告:配置参数设置请谨慎!是否继续？",
                          "inform:模块已应答，但没有采用下发的配置：\n"
                          "模块名：下发新名字，模块反馈MOD1\n"
                          "模块IP：下发10.0.0.77，模块反馈10.0.0.78",
                          "confirm:警告:恢复出厂设置请谨慎!是否继续？"));
}

TEST_F(WindowTest, ConfigureWithoutSelectionSaysSoAfterAsking) {
  form.Button2->click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("confirm:警告:配置参数设置请谨慎!是否继续？", "inform:未选中设备！"));
}

TEST_F(WindowTest, ExitClosesTheWindowUnlessTheAnswerIsNo) {
  form.Button1->click();
  dialogs.answers = {ui::ConfirmAnswer::No};
  form.Button4->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.Timer1.isActive()) << "the search goes on";

  // Closing the question box without an answer counts as Yes, so only an explicit No keeps the
  // window open.
  for (const ui::ConfirmAnswer answer : {ui::ConfirmAnswer::Yes, ui::ConfirmAnswer::Closed}) {
    // The previous answer has closed the window, so it is shown again before the next one.
    form.show();
    dialogs.answers = {answer};
    form.Button4->click();
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_THAT(dialogs.shown, ElementsAre("confirm:是否退出系统？", "confirm:是否退出系统？",
                                         "confirm:是否退出系统？"));
}

TEST_F(WindowTest, SocketErrorsEndTheHandlerWithTheErrorBox) {
  link.open_error = "Could not bind socket. Address and port are already in use.";
  form.Button1->click();
  EXPECT_THAT(dialogs.shown,
              ElementsAre("error:Could not bind socket. Address and port are already in use."));
  // A link that cannot be opened ends the exchange at once. A failed send, tested below, does not:
  // the mode stays Search and the ticks go on.
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Idle);

  link.open_error.reset();
  // Set after the open error is cleared, so the second click gets past opening and fails at
  // sending.
  link.send_error = "Network is unreachable";
  dialogs.shown.clear();
  form.Button1->click();
  form.Timer1Timer();
  form.Timer1Timer();
  EXPECT_THAT(dialogs.shown, ElementsAre("error:Network is unreachable"))
      << "one box for the exchange, not one per tick";
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Search);
}

}  // namespace
}  // namespace vorlanth

namespace vorlanth {
namespace {

// Chooses a language for one test and gives Chinese back after it.
class InLanguage {
 public:
  // The choice applies beyond this object, so it has to be declared before the form that should
  // use it; it is then also destroyed after that form.
  explicit InLanguage(texts::Language language) { ui::UseWindowLanguage(language); }
  // Goes back to Chinese, not to the language before, so two nested objects would leave Chinese in
  // force when the inner one ends.
  ~InLanguage() { ui::UseWindowLanguage(texts::Language::Chinese); }
  // A copy would switch the language back when it is destroyed, while the first object is still in
  // use.
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

// Measures any text in the control's font without putting it on the control, so texts that are not
// on show can be checked too.
int TextWidth(const QWidget& control, std::string_view text) {
  return QFontMetrics(control.font()).horizontalAdvance(ToQString(text));
}

// Every text of the catalog that the window shows fits where it is shown,
// in the control's own font, in every language: a label up to the control
// right of it, a button or a frame's title inside its edges, a header text
// inside its column, a status text in the status line.
TEST(WindowTexts, EveryTextFitsItsControlInEveryLanguage) {
  // The labels that fit their text, and what their room ends at.
  const struct {
    const char* label;
    const char* bound;  // the control right of it, or the frame it is in
  } labels[] = {
      {"Label1", "Edit1"}, {"Label2", "Edit2"}, {"Label3", "Edit3"},     {"Label4", "Edit4"},
      {"Label5", "Edit5"}, {"Label6", "Edit6"}, {"Label7", "GroupBox4"}, {"Label8", "Label9"},
  };
  // The space a label leaves before the next control, a button's and a
  // frame's edges, a cell's inset.
  constexpr int kLabelGap = 4;
  constexpr int kButtonEdges = 8;
  constexpr int kFrameTitleEdges = 16;
  constexpr int kCellInset = 4;
  for (const texts::Language language : {texts::Language::Chinese, texts::Language::English}) {
    SCOPED_TRACE(language == texts::Language::Chinese ? "Chinese" : "English");
    const InLanguage chosen(language);
    testing::FakeLink link;
    // The form is never shown here, so the positions and widths are those set up by its
    // construction.
    TForm1 form{link};
    const auto control = [&form](std::string_view name) {
      return form.findChild<QWidget*>(ToQString(name));
    };
    // The text of the control named `name`.
    const auto text_of = [language](std::string_view name) {
      // The text comes from the catalog and not from the widget. The key is dereferenced without a
      // check, so only controls that have a catalog text may be asked for.
      return texts::Text(language, *ui::ControlNamed(name).text.key);
    };
    for (const auto& c : labels) {
      SCOPED_TRACE(c.label);
      const QWidget* label = control(c.label);
      const QWidget* bound = control(c.bound);
      // Between siblings the room runs from the label's left edge to that of the next control. If
      // the bound is the frame around the label, it runs to the frame's right edge: a label at x
      // 10 in a frame 200 wide has 190.
      const int room = bound->parentWidget() == label->parentWidget() ? bound->x() - label->x()
                                                                      : bound->width() - label->x();
      EXPECT_LE(TextWidth(*label, text_of(c.label)), room - kLabelGap);
    }
    for (const char* name : {"Label9", "Label10"}) {
      SCOPED_TRACE(name);
      EXPECT_LE(TextWidth(*control(name), text_of(name)), control(name)->width());
    }
    for (const char* name : {"Button1", "Button2", "Button3", "Button4"}) {
      SCOPED_TRACE(name);
      EXPECT_LE(TextWidth(*control(name), text_of(name)), control(name)->width() - kButtonEdges);
    }
    EXPECT_LE(TextWidth(*form.GroupBox4, text_of("GroupBox4")),
              form.GroupBox4->width() - kFrameTitleEdges);
    for (int column = 0; column < ui::kDeviceListColumns; ++column) {
      SCOPED_TRACE(column);
      const texts::Txt header = ui::kDeviceListHeader[static_cast<std::size_t>(column)];
      EXPECT_LE(TextWidth(*form.StringGrid1, texts::Text(language, header)),
                form.StringGrid1->columnWidth(column) - kCellInset);
    }
    using texts::Txt;
    for (const Txt status :
         {Txt::StatusSearching, Txt::StatusSearchFailed, Txt::StatusSearchDone,
          Txt::StatusConfiguring, Txt::StatusConfigured, Txt::StatusConfigureFailed,
          Txt::StatusResetting, Txt::StatusResetDone, Txt::StatusResetFailed, Txt::StatusLine}) {
      SCOPED_TRACE(texts::Text(language, status));
      // The last argument fills in the number of modules where a status has one, so the line is
      // measured with a three-digit count.
      EXPECT_LE(TextWidth(*form.Label9, texts::Text(language, status, "255")),
                form.Label9->width());
    }
  }
}

TEST(WindowTexts, TheEnglishWindowShowsEveryTextInEnglish) {
  const InLanguage english(texts::Language::English);
  testing::FakeLink link;
  testing::ScriptedDialogs dialogs;
  TForm1 form{link};
  form.UseDialogs(dialogs);
  EXPECT_EQ(form.windowTitle(), Utf8("Vorlanth NTP clock setup"));
  EXPECT_EQ(form.Button1->text(), Utf8("Search"));
  EXPECT_EQ(form.Label6->text(), Utf8("Polling interval:"));
  EXPECT_EQ(form.Button3->text(), Utf8("Factory reset"));
  EXPECT_EQ(form.GroupBox4->title(), Utf8("Settings"));
  EXPECT_THAT(testing::RowTexts(*form.StringGrid1, 0),
              ElementsAre("Name", "IP address", "MAC address"));
  // The language affects the labels and titles, not the design-time values in the boxes.
  EXPECT_THAT(testing::BoxTexts(form), ElementsAreArray(kDesignTimeBoxes));

  form.Button1->click();
  EXPECT_EQ(form.Label9->text(), Utf8("Searching..."));
  form.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  form.IdUDPServer1UDPRead(NumberedModule(2).Datagram());
  for (int tick = 0; tick < 11; ++tick) form.Timer1Timer();
  EXPECT_EQ(form.Label9->text(), Utf8("Search done: 2 module(s)."));
  // The hidden log keeps its lines as they are.
  EXPECT_THAT(form.HiddenLog().Line(form.HiddenLog().Size() - 1),
              ::testing::StartsWith("搜索设备成功"));
}

}  // namespace
}  // namespace vorlanth

namespace vorlanth {
namespace {

// Asks for the name through the interface Qt offers to screen readers, so names taken from a label
// are found as well. Qt owns the interface, so it must not be deleted here.
std::string AccessibleName(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
}

QAccessible::Role AccessibleRole(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->role();
}

// What a screen reader is told of the window: each box named after its
// label, the window a frame named by its title, the status line a status
// bar named by what it shows.
TEST(WindowForScreenReaders, BoxesWindowAndStatusLineHaveTheirNamesAndRoles) {
  testing::FakeLink link;
  TForm1 form{link};
  const struct {
    QLineEdit* box;
    const char* name;
    // Tells whether the name must come from a linked label or from a name set on the box itself.
    bool through_label;
  } boxes[] = {
      {form.Edit1, "模 块 名：", true},
      {form.Edit2, "IP  地址：", true},
      {form.Edit3, "子网掩码：", true},
      {form.Edit4, "默认网关：", true},
      {form.Edit5, "NTP服务器：", true},
      // The unit's label stands after the box, where no reader ties it to it.
      {form.Edit6, "轮训间隔（单位：10毫秒）", false},
  };
  for (const auto& c : boxes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AccessibleName(c.box), c.name);
    EXPECT_EQ(AccessibleRole(c.box), QAccessible::EditableText);
    if (c.through_label) {
      // The right name together with an empty property means that Qt took it from the label, so
      // the two cannot drift apart when the label's text changes.
      EXPECT_EQ(c.box->accessibleName(), QString()) << "named through the label, not a copy";
    }
  }
  EXPECT_EQ(AccessibleName(form.StringGrid1), "模块列表");
  EXPECT_EQ(AccessibleRole(&form), QAccessible::Window);
  EXPECT_EQ(AccessibleName(&form), "VorlanthNTP子钟设置");
  EXPECT_EQ(AccessibleRole(form.Label9), QAccessible::StatusBar);
  form.Button1->click();
  // Read after the click has changed the status, which shows that the name follows the text on
  // display and is not fixed at construction.
  EXPECT_EQ(AccessibleName(form.Label9), "正在检索......");
  EXPECT_EQ(AccessibleRole(form.Label10), QAccessible::StaticText) << "other labels stay labels";
}

}  // namespace
}  // namespace vorlanth
