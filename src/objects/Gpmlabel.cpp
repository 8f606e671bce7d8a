// TGMultiLineLabel: the "Text" and "Word Wrap" commands.
#include "objects/Gpmlabel.h"

#include "objects/Gmlted.h"
#include "toolkit/Dialogs.h"

#include <QMenu>

void TGMultiLineLabel::Loaded() {
    TGMultiLineBaseLabel::Loaded();
    if (!ObjectMenu) return;
    ObjectMenu->addSeparator();
    connect(ObjectMenu->addAction(QStringLiteral("Text")), &QAction::triggered, this,
            [this] { EditLines(); });
    WordWrapItem = ObjectMenu->addAction(QStringLiteral("Word Wrap"));
    WordWrapItem->setCheckable(true);
    WordWrapItem->setChecked(WordWrap());
    connect(WordWrapItem, &QAction::triggered, this, &TGMultiLineLabel::WordWrapClick);
}

void TGMultiLineLabel::EditLines() {
    TMultiLineTextEditor editor(window());
    editor.Memo->setFont(Font().ToQFont());
    editor.SetLines(Items());
    if (Dialogs().ExecModal(editor) != mrOk) return;
    SetItems(editor.Lines());
    update();
    Rewrap();
    NotifyChanged();
}

void TGMultiLineLabel::WordWrapClick() {
    SetWordWrap(!WordWrap());
    if (WordWrapItem) WordWrapItem->setChecked(WordWrap());
}
