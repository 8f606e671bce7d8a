// The shared "Line Thickness" submenu.
#include "objects/ThicknessMenu.h"

#include <QAction>
#include <QMenu>

// Each entry's lambda holds its own copy of choose and of n, so the caller's function object need
// not outlive this call and entry 7 always passes 7, whatever the loop does afterwards.
QList<QAction*> AddThicknessMenu(QMenu* menu, QObject* receiver,
                                 const std::function<void(int width)>& choose) {
    QMenu* thickness = menu->addMenu(QStringLiteral("Line Thickness"));
    QList<QAction*> entries;
    for (int n = 1; n <= 10; ++n) {
        QAction* a = thickness->addAction(QStringLiteral("%1 Point").arg(n));
        a->setData(n); // the entry's Tag
        a->setCheckable(true);
        QObject::connect(a, &QAction::triggered, receiver, [choose, n] { choose(n); });
        entries.append(a);
    }
    return entries;
}

// The entries are not in an exclusive group, so each one is set here; a width outside 1 to 10
// leaves every entry unchecked.
void CheckThickness(const QList<QAction*>& entries, int width) {
    for (QAction* a : entries)
        a->setChecked(a->data().toInt() == width);
}
