// The "Line Thickness" submenu that the line and the box shapes share.
#pragma once

#include <QList>
#include <functional>

class QAction;
class QMenu;
class QObject;

// Appends "Line Thickness" with entries "1 Point" to "10 Point" (Tag = the width) to menu;
// choosing entry N calls choose(N) while receiver lives. Returns the entries in order.
QList<QAction*> AddThicknessMenu(QMenu* menu, QObject* receiver,
                                 const std::function<void(int width)>& choose);
// Checks exactly the entry whose Tag equals width.
void CheckThickness(const QList<QAction*>& entries, int width);
