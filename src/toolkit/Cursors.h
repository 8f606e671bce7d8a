// The numbered cursor table and the screen cursor.
#pragma once

#include <QCursor>

enum : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -5,
    crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
    crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
    crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
    crHandPoint = -21
};

// Registers (or replaces) the cursor shown for a cursor number.
void RegisterCursor(int id, const QCursor& cursor);
// The cursor for a number; the toolkit's own numbers map to Qt shapes.
QCursor CursorFor(int id);

// The screen cursor: while not crDefault it overrides every window's cursor.
namespace Screen {
int Cursor();
void SetCursor(int id);
} // namespace Screen
