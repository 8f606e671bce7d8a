// Cursor table and screen cursor.
#include "toolkit/Cursors.h"

#include <QGuiApplication>
#include <QHash>

namespace {
// The table lives in a function-local static, so it is built on first use and `RegisterCursor` can
// be called before any other code in this file has run.
QHash<int, QCursor>& Registered() {
    static QHash<int, QCursor> table;
    return table;
}
// The screen cursor's number; crDefault means no override is in force.
int screenCursor = crDefault;
} // namespace

// `insert` replaces any cursor already registered for the same id.
void RegisterCursor(int id, const QCursor& cursor) { Registered().insert(id, cursor); }

QCursor CursorFor(int id) {
    // Registered cursors win over the built-in shapes, so a program can re-skin even the toolkit's
    // own negative numbers.
    if (auto it = Registered().constFind(id); it != Registered().constEnd()) return *it;
    switch (id) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSize: return QCursor(Qt::SizeAllCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crMultiDrag: return QCursor(Qt::DragMoveCursor);
    case crSQLWait:
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    // crArrow, crDefault and any unknown, unregistered number all fall here and give the plain
    // arrow.
    default: return QCursor(Qt::ArrowCursor);
    }
}

int Screen::Cursor() { return screenCursor; }

void Screen::SetCursor(int id) {
    if (id == screenCursor) return;
    const bool hadOverride = screenCursor != crDefault;
    screenCursor = id;
    // Without a GUI application (for example under a bare QCoreApplication) only the number is
    // recorded and no Qt cursor is touched.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (id == crDefault) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (hadOverride && QGuiApplication::overrideCursor()) {
        // Replacing the top of the stack instead of pushing keeps one stack level per active
        // override, so a single crDefault later clears it.
        QGuiApplication::changeOverrideCursor(CursorFor(id));
    } else {
        QGuiApplication::setOverrideCursor(CursorFor(id));
    }
}
