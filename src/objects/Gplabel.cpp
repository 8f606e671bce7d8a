// TGPLabel: the "Text" and "Rotation" commands.
#include "objects/Gplabel.h"

#include "objects/Ggettext.h"
#include "toolkit/Dialogs.h"

#include <QMenu>

// Opens the font dialog through the base label, then grows the box to hold the text in the new
// font; AutoSizeToText never shrinks the box and only acts at angle 0.
void TGPLabel::EditFont() {
    TGBaseLabel::EditFont();
    AutoSizeToText();
}

void TGPLabel::EditText() {
    TGetLabelText dialog(window());
    dialog.LabelText->setText(Caption());
    // A cancelled dialog leaves the caption and the box exactly as they were.
    if (Dialogs().ExecModal(dialog) != mrOk) return;
    SetCaption(dialog.LabelText->text());
    // Sizing comes after SetCaption so the new text is the one measured.
    AutoSizeToText();
    update();
}

void TGPLabel::BuildMenu() {
    TGBaseLabel::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    menu->addSeparator();
    QAction* text = menu->addAction(QStringLiteral("Text"));
    // Descendants find this entry by its tag rather than its caption; the symbol label removes it
    // this way.
    text->setData(TextItemTag);
    connect(text, &QAction::triggered, this, [this] { EditText(); });
    TextItem = text;
    menu->addSeparator();
    QMenu* rotation = menu->addMenu(QStringLiteral("Rotation"));
    const std::pair<const char*, int> angles[] = {
        {"No Rotation", 0}, {"90 Degrees", 90}, {"180 Degrees", 180}, {"270 Degrees", 270}};
    // Each entry's lambda holds its own copy of the angle; SetAngle takes only the four right
    // angles.
    for (const auto& [caption, angle] : angles)
        connect(rotation->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, angle = angle] { SetAngle(angle); });
}
