// The real message boxes, answered with keys and by closing them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/qt_dialogs.h"
#include "window_support.h"

namespace vorlanth {
namespace {

using testing::AnswerNextBox;
using testing::NumberedModule;

// Gives the captions in the order of buttons(), with the ampersand of the shortcut key kept. The
// tests also click by that order: index 0 is Yes and index 1 is No.
QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (const QAbstractButton* button : box.buttons()) texts << button->text();
  return texts;
}

// Compares the centre of the box, frame included, with that of the screen area free of panels.
// Centres are whole pixels, so the two may differ slightly by rounding; the sum of both offsets
// may reach 2.
bool CentredOnScreen(const QMessageBox& box) {
  const QPoint offset = box.frameGeometry().center() - box.screen()->availableGeometry().center();
  return offset.manhattanLength() <= 2;
}

// The boxes over a shown window of their own.
class MessageBoxTest : public ::testing::Test {
 protected:
  // Runs after both members are built, so the boxes get a parent that is already on screen.
  MessageBoxTest() { owner.show(); }
  // Must stay declared before dialogs, which is built with its address and is destroyed before it.
  QWidget owner;
  QtDialogs dialogs{&owner};
};

TEST_F(MessageBoxTest, ConfirmationTakesEnterAsYesEscAsNoAndClosingAsNoAnswer) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything; what they need
    // comes in as the box.
    void (*act)(QMessageBox&);
    ui::ConfirmAnswer answer;
  } cases[] = {
      {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
       ui::ConfirmAnswer::Yes},
      {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
       ui::ConfirmAnswer::No},
      {"closed from the title bar", [](QMessageBox& box) { box.close(); },
       ui::ConfirmAnswer::Closed},
      {"No clicked", [](QMessageBox& box) { box.buttons().at(1)->click(); }, ui::ConfirmAnswer::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set up before Confirm, which doesn't return until the box is answered. Checks on
    // the box therefore run inside the handler, while it is still open.
    auto answered = AnswerNextBox([&c](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
      EXPECT_EQ(box.icon(), QMessageBox::Question);
      EXPECT_EQ(box.text(), QString::fromUtf8("是否退出系统？"));
      EXPECT_EQ(ButtonTexts(box), (QStringList{"&Yes", "&No"}));
      EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("&Yes"));
      EXPECT_TRUE(box.isModal());
      EXPECT_TRUE(CentredOnScreen(box));
      c.act(box);
    });
    EXPECT_EQ(dialogs.Confirm("是否退出系统？"), c.answer);
    // Fails if no box came up, in which case the checks in the handler would have been skipped
    // unnoticed.
    EXPECT_TRUE(*answered);
  }
}

// A warning takes Enter as No: the operator must choose Yes on purpose.
TEST_F(MessageBoxTest, WarningTakesEnterAsNoAndOnlyAClickOnYesAsYes) {
  // Enter and Esc both give No here, whereas the title bar still gives Closed, so callers can tell
  // a refusal from a box that was just shut.
  const struct {
    const char* name;
    void (*act)(QMessageBox&);
    ui::ConfirmAnswer answer;
  } cases[] = {
      {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
       ui::ConfirmAnswer::No},
      {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
       ui::ConfirmAnswer::No},
      {"closed from the title bar", [](QMessageBox& box) { box.close(); },
       ui::ConfirmAnswer::Closed},
      {"Yes clicked", [](QMessageBox& box) { box.buttons().at(0)->click(); },
       ui::ConfirmAnswer::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answered = AnswerNextBox([&c](QMessageBox& box) {
      EXPECT_EQ(box.icon(), QMessageBox::Warning);
      EXPECT_EQ(ButtonTexts(box), (QStringList{"&Yes", "&No"}));
      EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("&No"));
      c.act(box);
    });
    EXPECT_EQ(dialogs.Warn("警告"), c.answer);
    EXPECT_TRUE(*answered);
  }
}

TEST_F(MessageBoxTest, InformationAndErrorBoxesCarryTheProgramTitleOneOkAndTheirIcon) {
  const struct {
    const char* name;
    // A pointer to a member function, since Inform and ShowError take the same argument and differ
    // here only in the icon.
    void (QtDialogs::*show)(const std::string&);
    QMessageBox::Icon icon;
  } cases[] = {
      {"information", &QtDialogs::Inform, QMessageBox::NoIcon},
      {"error", &QtDialogs::ShowError, QMessageBox::Critical},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answered = AnswerNextBox([&c](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), QStringLiteral("Vorlanth"));
      EXPECT_EQ(box.icon(), c.icon);
      EXPECT_EQ(box.text(), QString::fromUtf8("未选中设备！"));
      EXPECT_EQ(ButtonTexts(box), QStringList{"OK"});
      EXPECT_TRUE(CentredOnScreen(box));
      QTest::keyClick(&box, Qt::Key_Return);
    });
    (dialogs.*c.show)("未选中设备！");
    EXPECT_TRUE(*answered);
  }
}

// The window with its own message boxes and a fake link.
class WindowWithRealBoxesTest : public ::testing::Test {
 protected:
  // An ASSERT macro returns from the function it stands in, which a constructor doesn't allow, so
  // a window that isn't exposed is reported with EXPECT.
  WindowWithRealBoxesTest() {
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Declared before the form, which is built on it, and so outlives it when the fixture is torn
  // down.
  testing::FakeLink link;
  TForm1 form{link};
};

TEST_F(WindowWithRealBoxesTest, ExitAnsweredWithEscKeepsTheWindowAndEnterClosesIt) {
  auto answered = AnswerNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  // The click returns only once the box has been answered, so the window's state can be checked
  // right after it.
  form.Button4->click();
  EXPECT_TRUE(*answered);
  EXPECT_TRUE(form.isVisible());

  // Key_Enter is the key on the numeric pad, Key_Return the main one; the default button must take
  // this one as well.
  answered = AnswerNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Enter); });
  form.Button4->click();
  EXPECT_TRUE(*answered);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowWithRealBoxesTest, ClosingTheConfirmationGoesOnToTheNoSelectionBox) {
  QString second_text;
  // The handler for the second box is set up from inside the first, before that one closes,
  // because both boxes open within a single click. The captured string stays valid, as the click
  // doesn't return until both are gone.
  auto answered = AnswerNextBox([&second_text](QMessageBox& box) {
    AnswerNextBox([&second_text](QMessageBox& info) {
      second_text = info.text();
      info.close();
    });
    box.close();
  });
  form.Button3->click();
  EXPECT_TRUE(*answered);
  // Also proves that the second box appeared: without it the text would still be empty.
  EXPECT_EQ(second_text, QString::fromUtf8("未选中设备！"));
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(WindowWithRealBoxesTest, SearchEndingWhileTheConfirmationIsOpenIsUsedByTheCommand) {
  form.Button1->click();
  // Hands the reply straight to the form's read handler, so no real socket takes part.
  form.IdUDPServer1UDPRead(NumberedModule(1).Datagram());
  // A second module answers while the box is open.
  QTimer::singleShot(300, &form,
                     [this] { form.IdUDPServer1UDPRead(NumberedModule(2).Datagram()); });

  bool search_ended_while_open = false;
  // The search has to end while the box is still open, so Return is held back until the controller
  // is idle. If that takes longer than the 20-second limit, the flag stays false and the box is
  // answered anyway, which keeps the test from hanging.
  auto answered = AnswerNextBox([this, &search_ended_while_open](QMessageBox& box) {
    // Ticks go on inside the box's loop until the search ends by itself.
    search_ended_while_open = testing::RunEventsUntil(
        [this] { return form.Controller().Mode() == ui::ExchangeMode::Idle; }, 20000);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  form.Button2->click();

  EXPECT_TRUE(*answered);
  ASSERT_TRUE(search_ended_while_open);
  EXPECT_EQ(form.Table().DeviceCount(), 2);
  // Row 1 was selected by the search that ended under the open box. The command must therefore
  // look at the selection after the answer, not at the moment of the click.
  EXPECT_EQ(form.Table().SelectedRow(), 1);
  EXPECT_EQ(form.Edit2->text(), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(form.Controller().Mode(), ui::ExchangeMode::Configure);
  ASSERT_FALSE(link.sent.empty());
  EXPECT_EQ(ModuleId(ModuleFrame::FromDatagram(link.sent.back().bytes)), NumberedModule(1).id);
  // The fourth byte of the IP address in the request: 1 for module 1, which matches the address
  // shown in Edit2.
  EXPECT_EQ(link.sent.back().bytes[kIpOffset + 3], 1);
}

}  // namespace
}  // namespace vorlanth
