// What a screen reader finds in the window beyond what Qt gives every
// widget: the window itself as a frame named by its title, and the status
// line as a status bar named by its text, whose changes are announced
// wherever the focus is.
#pragma once

#include <QLabel>
#include <QWidget>

namespace vorlanth {

// Makes `window` a frame for screen readers. Call before it is shown.
void MarkAsFrame(QWidget& window);
// Makes `status` a status bar for screen readers.
void MarkAsStatusBar(QLabel& status);
// Tells screen readers that `status`, a status bar, shows a new text, to be
// spoken at once.
void AnnounceStatusChange(QLabel& status);

}  // namespace vorlanth
