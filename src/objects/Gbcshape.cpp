// TBCShapes.
#include "objects/Gbcshape.h"

#include <QMenu>

void TBCShapes::Loaded() {
    TGLabelShapes::Loaded();
    if (!ObjectMenu) return;
    for (QAction* a : ObjectMenu->actions())
        if (a->text() == QLatin1String("Background Pattern")) a->setVisible(false);
}
