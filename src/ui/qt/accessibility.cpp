#include "ui/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace vorlanth {
namespace {

constexpr const char* kRoleProperty = "vorlanthAccessibleRole";

// A widget with a role of its own, named by `name_of`.
class RoledWidget : public QAccessibleWidget {
 public:
  RoledWidget(QWidget* widget, QAccessible::Role role, QString (*name_of)(const QWidget&))
      : QAccessibleWidget(widget, role), name_of_(name_of) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return name_of_(*widget());
    }
    return QAccessibleWidget::text(kind);
  }

 private:
  QString (*name_of_)(const QWidget&);
};

QString TitleOf(const QWidget& window) { return window.windowTitle(); }

QString TextOf(const QWidget& label) { return static_cast<const QLabel&>(label).text(); }

QString AccessibleNameOf(const QWidget& widget) { return widget.accessibleName(); }

constexpr const char* kAnnouncementName = "StatusAnnouncement";

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  if (role.toInt() == QAccessible::Window) {
    return new RoledWidget(widget, QAccessible::Window, TitleOf);
  }
  if (role.toInt() == QAccessible::StatusBar && qobject_cast<QLabel*>(widget) != nullptr) {
    return new RoledWidget(widget, QAccessible::StatusBar, TextOf);
  }
  if (role.toInt() == QAccessible::Notification) {
    return new RoledWidget(widget, QAccessible::Notification, AccessibleNameOf);
  }
  return nullptr;
}

void MarkRole(QWidget& widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  static_cast<void>(installed);
  widget.setProperty(kRoleProperty, static_cast<int>(role));
  // Qt made the widget's interface when its text was first set; the next
  // question makes it anew, with its role.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

}  // namespace

void MarkAsFrame(QWidget& window) { MarkRole(window, QAccessible::Window); }

// Screen readers speak a status bar's new name only while it has the
// focus, which a label never has; a notification in it that shows itself
// they speak wherever the focus is. It takes no room, so nothing is drawn.
void MarkAsStatusBar(QLabel& status) {
  MarkRole(status, QAccessible::StatusBar);
  auto* announcement = new QWidget(&status);
  announcement->setObjectName(QString::fromLatin1(kAnnouncementName));
  announcement->setFocusPolicy(Qt::NoFocus);
  announcement->setGeometry(0, 0, 0, 0);
  MarkRole(*announcement, QAccessible::Notification);
}

void AnnounceStatusChange(QLabel& status) {
  QAccessibleEvent changed(&status, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  auto* announcement = status.findChild<QWidget*>(QString::fromLatin1(kAnnouncementName),
                                                  Qt::FindDirectChildrenOnly);
  if (announcement == nullptr) return;
  announcement->setAccessibleName(status.text());
  QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace vorlanth
