/*
 * Builds the window's widgets from the layout table, routes their events to the shared handlers
 * and carries out the drawing operations that logic_ asks for. Widgets are created in table order
 * and kept by name in controls_, which the tab order, the screen-reader names and the resizing
 * look up later. Received datagrams start at a socket notifier, made once IdUDPServer1 reports its
 * socket open, and pass through burst_reading_, as the timer ticks do. Resizing is measured from
 * layout_inside_, the inside size at which the controls stand exactly where the layout puts them.
 */
#include "ui/qt/Unit1.h"

#include <QKeySequence>
#include <QPalette>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>
#include <stdexcept>

#include "ui/list_copy.h"
#include "ui/qt/accessibility.h"
#include "ui/qt/button_keys.h"
#include "ui/qt/font_substitutes.h"
#include "ui/qt/qt_text.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace vorlanth {
namespace {

// The parent given here owns the new widget, so the caller never deletes it. A kind that makes no
// widget ends in the throw instead of a null pointer.
QWidget* NewControl(ui::ControlKind kind, const QString& text, QWidget* parent) {
  switch (kind) {
    case ui::ControlKind::Frame:
      return new QGroupBox(text, parent);
    case ui::ControlKind::Label: {
      auto* label = new QLabel(text, parent);
      // QLabel centres its text vertically by default; aligned to the top, the text starts at the
      // layout's coordinates even when the label is taller than one line.
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ui::ControlKind::TextBox:
      return new QLineEdit(text, parent);
    case ui::ControlKind::Button:
      return new QPushButton(text, parent);
    case ui::ControlKind::DeviceList:
      return new DeviceGrid(parent);
    case ui::ControlKind::HiddenLog: {
      auto* hidden = new QWidget(parent);
      hidden->setFocusPolicy(Qt::NoFocus);
      // Hidden explicitly, because showing the window would otherwise show this child with the
      // rest.
      hidden->hide();
      return hidden;
    }
    case ui::ControlKind::Window:
      break;
  }
  throw std::logic_error("the window is not a control");
}

// An entry with neither width nor height takes the size its content needs. Text and font must be
// set before this call, since adjustSize() measures them.
void Place(QWidget& control, const ui::ControlEntry& entry) {
  if (entry.width == 0 && entry.height == 0) {
    control.move(entry.left, entry.top);
    control.adjustSize();
  } else {
    control.setGeometry(entry.left, entry.top, entry.width, entry.height);
  }
}

// Sets two colour roles because buttons draw their text with ButtonText and labels with
// WindowText, so one function serves both kinds.
void PaintTextRed(QWidget& control) {
  QPalette colours = control.palette();
  colours.setColor(QPalette::ButtonText, Qt::red);
  colours.setColor(QPalette::WindowText, Qt::red);
  control.setPalette(colours);
}

}  // namespace

void TForm1::TimerPort::Start() {
  // QTimer::start() on a running timer begins the period anew. The check keeps a repeated Start
  // from pushing back the tick already due.
  if (!timer_.isActive()) timer_.start();
}

void TForm1::TimerPort::Stop() { timer_.stop(); }

void TForm1::ReadingPort::WatchSocket(bool watching) {
  // There is no notifier until the socket has opened, and none at all when the exchanges go
  // through a link passed in. An enabled notifier keeps firing while unread data waits, so
  // disabling it is what lets datagrams rest in the socket.
  if (form_.socket_notifier_) form_.socket_notifier_->setEnabled(watching);
}

void TForm1::ReadingPort::StartBurstDelay(std::chrono::milliseconds delay) {
  // Starting again while the delay runs replaces it, so at most one BurstDue is pending.
  form_.burst_delay_.start(delay);
}

void TForm1::ReadingPort::CancelBurstDelay() { form_.burst_delay_.stop(); }

TForm1::TForm1(QWidget* parent) : TForm1(nullptr, parent) {}

TForm1::TForm1(UdpLink& link, QWidget* parent) : TForm1(&link, parent) {}

TForm1::TForm1(UdpLink* link, QWidget* parent)
    : QWidget(parent),
      logic_(*this, message_boxes_, link != nullptr ? *link : IdUDPServer1, timer_port_) {
  // FormCreate comes last, when the controls exist and the handlers are connected. The steps
  // before it depend on CreateControls, which fills controls_ and the named pointers.
  InstallFontSubstitutes();
  CreateControls();
  DescribeForScreenReaders();
  SetTabOrder();
  WireEvents();
  FormCreate();
}

// Silences the event sources first: members are destroyed in reverse order, so burst_reading_ and
// logic_ go before the timers and the notifier whose handlers call them.
TForm1::~TForm1() {
  Timer1.stop();
  burst_delay_.stop();
  socket_notifier_.reset();
}

void TForm1::CreateControls() {
  const ui::ControlEntry& window = ui::ControlNamed("Form1");
  setObjectName(ToQString(window.name));
  setWindowTitle(ToQString(ui::ShownText(window.text)));
  setFont(ToQFont(*window.font));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);
  move(window.left, window.top);
  resize(window.width, window.height);
  // Provisional: the frame is not known yet, so the layout's outer size stands in for the inside
  // until FitOuterSize corrects it.
  layout_inside_ = size();
  // The window is entered under its own name so that entries naming it as their parent find it.
  controls_.insert(objectName(), this);

  // The table must list each parent before its children, since a parent is looked up among the
  // widgets made so far.
  for (const ui::ControlEntry& entry : ui::kControls) {
    if (entry.kind == ui::ControlKind::Window) continue;
    QWidget* parent_control = controls_.value(ToQString(entry.parent));
    if (parent_control == nullptr) throw std::logic_error("a control comes before its parent");
    QWidget* control = NewControl(entry.kind, ToQString(ui::ShownText(entry.text)), parent_control);
    control->setObjectName(ToQString(entry.name));
    if (entry.font != nullptr) control->setFont(ToQFont(*entry.font));
    if (entry.red_text) PaintTextRed(*control);
    // Placed only after the font is set, or a control sized by its text would be measured in the
    // wrong one.
    Place(*control, entry);
    controls_.insert(control->objectName(), control);
  }

  // From here on the layout and the class must agree: a name missing from the table, or a control
  // of another class, throws during construction.
  Memo1 = WidgetNamed<QWidget>("Memo1");
  GroupBox1 = WidgetNamed<QGroupBox>("GroupBox1");
  GroupBox2 = WidgetNamed<QGroupBox>("GroupBox2");
  Button1 = WidgetNamed<QPushButton>("Button1");
  StringGrid1 = WidgetNamed<DeviceGrid>("StringGrid1");
  GroupBox3 = WidgetNamed<QGroupBox>("GroupBox3");
  GroupBox4 = WidgetNamed<QGroupBox>("GroupBox4");
  Label1 = WidgetNamed<QLabel>("Label1");
  Edit1 = WidgetNamed<QLineEdit>("Edit1");
  Label2 = WidgetNamed<QLabel>("Label2");
  Edit2 = WidgetNamed<QLineEdit>("Edit2");
  Label3 = WidgetNamed<QLabel>("Label3");
  Edit3 = WidgetNamed<QLineEdit>("Edit3");
  Label4 = WidgetNamed<QLabel>("Label4");
  Edit4 = WidgetNamed<QLineEdit>("Edit4");
  Label5 = WidgetNamed<QLabel>("Label5");
  Edit5 = WidgetNamed<QLineEdit>("Edit5");
  Label6 = WidgetNamed<QLabel>("Label6");
  Edit6 = WidgetNamed<QLineEdit>("Edit6");
  Label7 = WidgetNamed<QLabel>("Label7");
  Button2 = WidgetNamed<QPushButton>("Button2");
  Button3 = WidgetNamed<QPushButton>("Button3");
  Button4 = WidgetNamed<QPushButton>("Button4");
  GroupBox5 = WidgetNamed<QGroupBox>("GroupBox5");
  Label8 = WidgetNamed<QLabel>("Label8");
  Label9 = WidgetNamed<QLabel>("Label9");
  Label10 = WidgetNamed<QLabel>("Label10");
}

// Each box is named after its label, as a buddy: without one Qt would name
// every box after the frame they are in.
void TForm1::DescribeForScreenReaders() {
  MarkAsFrame(*this);
  MarkAsStatusBar(*Label9);
  for (const ui::LabelledBox& labelled : ui::kLabelledBoxes) {
    WidgetNamed<QLabel>(std::string(labelled.label).c_str())
        ->setBuddy(WidgetNamed<QLineEdit>(std::string(labelled.box).c_str()));
  }
  StringGrid1->setAccessibleName(ToQString(ui::WindowText(texts::Txt::DeviceListName)));
  // The unit stands in a label of its own after the box, which a reader
  // does not tie to it.
  Edit6->setAccessibleName(ToQString(ui::WindowText(texts::Txt::IntervalBoxName)));
}

template <typename Control>
Control* TForm1::WidgetNamed(const char* name) const {
  // An unknown name gives a null pointer and a wrong class fails the cast, so both end in the same
  // exception.
  auto* control = dynamic_cast<Control*>(controls_.value(QString::fromLatin1(name)));
  if (control == nullptr) throw std::logic_error(std::string("no such control: ") + name);
  return control;
}

// Links neighbours pairwise: for A, B, C it sets A before B, then B before C. The pairs must be
// set in this order for the chain to hold.
void TForm1::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const auto name : ui::kTabOrder) {
    QWidget* control = controls_.value(ToQString(name));
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

void TForm1::WireEvents() {
  // The lambdas call this class's own Button1Click to Button3Click, which hand over held-back
  // datagrams before the shared handler runs.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  for (QPushButton* button : {Button1, Button2, Button3, Button4}) PressWithEnter(*button);
  StringGrid1->SetMouseDownHandler([this](ui::PointerButton button, int row, int column) {
    StringGrid1MouseDown(button, row, column);
  });
  // The text is built from the table when the grid asks for it, not when the handler is set.
  StringGrid1->SetWholeListText([this] { return ui::ModuleListText(logic_.Table()); });
  StringGrid1->SetSelectCellHandler(
      [this](int column, int row) { StringGrid1SelectCell(column, row); });

  auto* open_log = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  connect(open_log, &QShortcut::activated, this, [this] { ShowLogWindow(); });

  Timer1.setInterval(ui::ExchangeController::kTimerPeriodMs);
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  burst_delay_.setSingleShot(true);
  burst_delay_.setTimerType(Qt::PreciseTimer);
  connect(&burst_delay_, &QTimer::timeout, this, [this] { burst_reading_.BurstDue(); });

  // These three handlers serve the window's own UDP component. With a link passed in, that
  // component stays closed and no notifier is made.
  IdUDPServer1.SetDatagramHandler(
      [this](std::span<const std::uint8_t> datagram) { IdUDPServer1UDPRead(datagram); });
  IdUDPServer1.SetLogSink([this](const std::string& line) { logic_.AddLogLine(line); });
  IdUDPServer1.SetOpenedHandler([this](UdpServer::NativeSocket socket) { WatchSocket(socket); });
}

// The frame's size is known once the window system has put the window up:
// some tell it when the window is shown, others when they move it into its
// frame.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The zero delay lets the events already queued run first, by which time the frame may be known.
  // With the window as context, the call is dropped if the window is destroyed before then.
  if (!outer_size_fitted_) QTimer::singleShot(0, this, [this] { FitOuterSize(); });
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!outer_size_fitted_) FitOuterSize();
}

void TForm1::FitOuterSize() {
  const QSize frame = frameGeometry().size() - size();
  // With no frame measured yet the flag stays clear, so a later move event can try again. The flag
  // is tested here too, because the deferred call may arrive after a move has done the work.
  if (outer_size_fitted_ || (frame.width() <= 0 && frame.height() <= 0)) return;
  outer_size_fitted_ = true;
  const ui::ControlEntry& window = ui::ControlNamed("Form1");
  // For a layout of 800 by 600 and a frame taking 10 by 38, the inside becomes 790 by 562. It is
  // stored before resize(), so the resize event that follows finds no growth and leaves the
  // controls at their layout places.
  layout_inside_ = QSize(window.width - frame.width(), window.height - frame.height());
  resize(layout_inside_);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FollowTheWindowSize();
}

void TForm1::FollowTheWindowSize() {
  const ui::Growth growth =
      ui::GrowthBeyond(width(), height(), layout_inside_.width(), layout_inside_.height());
  if (growth == growth_) return;
  growth_ = growth;
  StringGrid1->SetExtraWidth(growth.width);
  for (const ui::ControlEntry& entry : ui::kControls) {
    // Asks with a growth of 1 by 1 whether the control ever follows the window. Asking with the
    // real growth would skip every control once the window is back at its layout size, leaving
    // them stretched.
    if (ui::StretchWithinFrame(entry.name, {1, 1}) == ui::PlaceChange{}) continue;
    QWidget* control = controls_.value(ToQString(entry.name));
    const ui::PlaceChange change = ui::StretchWithinFrame(entry.name, growth);
    if (entry.width == 0 && entry.height == 0) {
      control->move(entry.left + change.dx, entry.top + change.dy);
    } else {
      // Counted from the layout entry, not from the current geometry, so repeated resizing does
      // not add up: a width of 200 that grows by 50 and then by 20 becomes 250, then 220, not 270.
      control->setGeometry(entry.left + change.dx, entry.top + change.dy,
                           entry.width + change.dwidth, entry.height + change.dheight);
    }
  }
}

// ---- What the shared window logic draws ----

void TForm1::SetDeviceListRows(int rows) {
  // Read before the row count changes. The count includes the header, so 2 rows mean one data row,
  // which is row 0 for setCurrentCell.
  const bool first_rows = StringGrid1->RowCount() <= 1;
  StringGrid1->SetRowCount(rows);
  // At start the first data row is the current one, though nothing is selected.
  if (first_rows && rows > 1) StringGrid1->setCurrentCell(0, 0);
}

void TForm1::SetDeviceListCell(int row, int column, const std::string& text) {
  StringGrid1->SetCellText(row, column, text);
}

void TForm1::HighlightDeviceListRow(int row) {
  // The list's rows are the data rows: its header is a header view.
  StringGrid1->setCurrentCell(row - 1, std::max(StringGrid1->currentColumn(), 0));
}

void TForm1::SetSettingsBoxes(const ui::BoxTexts& texts) {
  Edit1->setText(ToQString(texts.name));
  Edit2->setText(ToQString(texts.ip));
  Edit3->setText(ToQString(texts.mask));
  Edit4->setText(ToQString(texts.gateway));
  Edit5->setText(ToQString(texts.ntp));
  Edit6->setText(ToQString(texts.interval));
}

ui::BoxTexts TForm1::SettingsBoxTexts() const {
  // Filled by position: the order must stay that of the members of BoxTexts, or values land in the
  // wrong setting without a compile error.
  return {ToUtf8(Edit1->text()), ToUtf8(Edit2->text()), ToUtf8(Edit3->text()),
          ToUtf8(Edit4->text()), ToUtf8(Edit5->text()), ToUtf8(Edit6->text())};
}

void TForm1::SetStatusLine(const std::string& text) {
  // The label must hold the new text before the announcement, which reads it back from the label.
  Label9->setText(ToQString(text));
  AnnounceStatusChange(*Label9);
}

void TForm1::CloseForm() { close(); }

void TForm1::ShowLogWindow() {
  if (log_window_ == nullptr) log_window_ = new LogWindow(this);
  // A hidden log window takes no new lines, so each reopening refills it from the whole log. One
  // already visible is up to date and is only brought forward.
  if (!log_window_->isVisible()) {
    log_window_->ShowLines(HiddenLog().Lines());
    logic_.SetLogListener([window = log_window_](const std::string& line) {
      if (window->isVisible()) window->AppendLine(line);
    });
  }
  log_window_->show();
  log_window_->raise();
  log_window_->activateWindow();
}

void TForm1::WatchSocket(UdpServer::NativeSocket socket) {
  // The burst reading learns the new socket's receive buffer size before the notifier that can
  // report data on it exists. A notifier left from an earlier socket is replaced, and its
  // connection goes with it.
  burst_reading_.SocketOpened(IdUDPServer1.ReceiveBufferBytes());
  socket_notifier_ =
      std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), QSocketNotifier::Read);
  connect(socket_notifier_.get(), &QSocketNotifier::activated, this, [this] { SocketReadable(); });
}

}  // namespace vorlanth
