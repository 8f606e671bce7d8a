// TBCShapes.
#include "objects/Gbcshape.h"

#include <QMenu>

void TBCShapes::BuildMenu() {
    TGLabelShapes::BuildMenu();
    // The entry is hidden, not removed; it is found by its caption text.
    for (QAction* a : ObjectMenu.Built()->actions())
        if (a->text() == QLatin1String("Background Pattern")) a->setVisible(false);
}
