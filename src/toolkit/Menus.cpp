// Pop-up menus.
#include "toolkit/Menus.h"

#include <QPointer>

namespace {
// A QPointer, so it reads as null once the menu is deleted and LastPoppedMenu never hands back a
// dangling pointer.
QPointer<QMenu> lastMenu;
}

void PopupMenuAt(QMenu* menu, const QPoint& screenPos) {
    if (!menu) return;
    lastMenu = menu;
    menu->popup(screenPos);
}

QMenu* LastPoppedMenu() { return lastMenu.data(); }

void ForgetPoppedMenu() { lastMenu = nullptr; }

QAction* FindMenuAction(QMenu* menu, const QString& caption) {
    if (!menu) return nullptr;
    // Both captions lose every "&", so "&Open" matches "Open"; the first match in action order
    // wins.
    const QString wanted = QString(caption).remove(QLatin1Char('&'));
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == wanted) return a;
    return nullptr;
}
