// TGMultiLineLabel: the "Text" and "Word Wrap" commands.
#include "objects/Gpmlabel.h"

#include "objects/Gmlted.h"
#include "toolkit/Dialogs.h"

#include <QMenu>

void TGMultiLineLabel::Loaded() {
    TGMultiLineBaseLabel::Loaded();
    // Keeps the loaded wrap state so the check mark set in BuildMenu matches what was read.
    wordWrapAtLoad_ = WordWrap();
}

void TGMultiLineLabel::BuildMenu() {
    TGMultiLineBaseLabel::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Text")), &QAction::triggered, this,
            [this] { EditLines(); });
    QAction* wordWrap = menu->addAction(QStringLiteral("Word Wrap"));
    wordWrap->setCheckable(true);
    wordWrap->setChecked(wordWrapAtLoad_);
    connect(wordWrap, &QAction::triggered, this, &TGMultiLineLabel::WordWrapClick);
    WordWrapItem = wordWrap;
}

void TGMultiLineLabel::EditLines() {
    TMultiLineTextEditor editor(window());
    editor.Memo->setFont(Font().ToQFont());
    editor.SetLines(Items());
    if (Dialogs().ExecModal(editor) != mrOk) return;
    SetItems(editor.Lines());
    update();
    // Rewrap rebuilds WrappedLines from the new lines; it does nothing while wrapping is off.
    Rewrap();
    NotifyChanged();
}

void TGMultiLineLabel::WordWrapClick() {
    SetWordWrap(!WordWrap());
    // Sets the check mark from the state SetWordWrap actually left, rather than trusting the
    // toggle the click made.
    if (WordWrapItem) WordWrapItem->setChecked(WordWrap());
}
