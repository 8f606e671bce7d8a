// The main window's pop-up help: its help list, "What's this?" and the help-pointer button.
#include "app/Main.h"
#include "help/Odshelpp.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace {

// Short help of the main window's controls; "->" hands a control over to another's text.
const std::pair<const char*, const char*> MainWindowTexts[] = {
    {"BusinessCardPanel",
     "Your business card. Click an object to select it, drag it to move it, and drag its "
     "handles to size it. The right mouse button opens the object's own menu."},
    {"Cancelbutton",
     "Closes the card that was opened for saving under a new name, without saving it."},
    {"CardAreaContent", "->ScrollBox1"},
    {"CloseButton", "Ends Prindle. You are asked first whether to save a card that has changed."},
    {"DrawEllipseButton", "Draws an ellipse or a circle: drag on the card to size it."},
    {"DrawImageButton", "Places a clip-art picture (a bitmap or a metafile) on the card."},
    {"DrawLabelButton", "Places a line of text on the card. Drag on the card where the text goes."},
    {"DrawLinebutton", "Draws a horizontal, vertical or diagonal line: drag on the card."},
    {"DrawMLTextButton", "Places a block of several lines of text that wraps within its box."},
    {"DrawRectanglebutton", "Draws a rectangle or a square: drag on the card to size it."},
    {"DrawRoundrectbutton", "Draws a rectangle with rounded corners: drag on the card to size it."},
    {"DrawSupershape",
     "Draws a SuperShape: a star, a diamond, a triangle or another outline, with gradient, "
     "textured or hatched surfaces and a shadow."},
    {"DrawSymbolButton", "Places a symbol from a symbol font, such as a telephone or an envelope."},
    {"Helpbutton", "Opens the help pages for the main window."},
    {"Label1", "->ZoomSpinner"},
    {"MouseHelpButton",
     "Click this button, then click any control of the window to see what it does."},
    {"Pointerbutton",
     "The selection tool: click objects on the card to select, move and size them."},
    {"Previewbutton", "Shows the sheet of cards on the screen as it will print."},
    {"PrintButton",
     "Prints sheets of ten cards. You choose how many sheets and which of the ten places print."},
    {"Savebutton", "Saves the card under the name you chose."},
    {"ScrollBox1", "The card area. Click an empty part of it to clear the selection on the card."},
    {"SetBackgroundArtButton", "Chooses a picture that prints behind everything on the card."},
    {"ShowGrid", "Shows or hides the grid on the card."},
    {"SnapToGrid", "When down, objects you move or size keep to the grid."},
    {"ZoomCaption", "->ZoomSpinner"},
    {"ZoomSpinner",
     "Makes the card larger or smaller on the screen, from 100% to 150%. The plus (+) and "
     "minus (-) keys do the same."},
};

} // namespace

// Creates the window's help object and fills its list of control texts. ListFormComponents asks
// the lambda for each component's text, which is looked up by object name in MainWindowTexts. The
// "->" entries are passed on unchanged, just as the table holds them.
void TMainScreen::CreatePopupHelp() {
    // The window is the parent, so Qt deletes the help object along with the window.
    VUVHelp1 = new TODSHelp(this);
    VUVHelp1->setObjectName(QStringLiteral("VUVHelp1"));
    ListFormComponents(this, VUVHelp1->HelpText(), [](QObject* c) {
        // A plain scan of the table in which the first exact, case-sensitive match on the object
        // name wins. A control renamed in the form loses its text unless the table is renamed too.
        for (const auto& [control, text] : MainWindowTexts)
            if (c->objectName() == QLatin1String(control)) return QString::fromUtf8(text);
        // A control the table does not name gets an empty text.
        return QString();
    });
}

// Needs CreatePopupHelp to have run first, because VUVHelp1 starts out null.
void TMainScreen::WhatsthisClick() {
    // WhatsThisPopupComponent is the control whose "What's this?" menu was opened. The help shown
    // is the text the table gave that control.
    VUVHelp1->ShowHelpForComponent(WhatsThisPopupComponent);
}

// Hands the next click on the window to the help object, as the button's own help text describes.
void TMainScreen::MouseHelpButtonClick() {
    VUVHelp1->StartHelpMode();
}
