// Pop-up menus: shown without blocking, the last one remembered so tests can look at it.
#pragma once

#include <QMenu>
#include <QPoint>

// Shows the menu at a screen point; runs its about-to-show handlers first.
void PopupMenuAt(QMenu* menu, const QPoint& screenPos);
QMenu* LastPoppedMenu();
void ForgetPoppedMenu();
// The entry with this caption ("&" ignored), or nullptr.
QAction* FindMenuAction(QMenu* menu, const QString& caption);
