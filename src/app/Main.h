// TMainScreen, the main window (tool bar, card area, bottom bar, menus, preferences), and the
// program's start-up, RunPrindle.
#pragma once

#include "objects/Gbcpanel.h"
#include "toolkit/Components.h"

#include <QApplication>
#include <QMainWindow>
#include <array>
#include <exception>
#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QShortcut;
class QToolButton;
class QWheelEvent;
class TMRUFileList;
class TODSHelp;
class TPrinterReport;
class TSpinButton;

// The kind of card panel the main window holds.
using TCardPanel = TGBusinessCardPanel;

// The printer nudges in 1/32 inch, shared by the whole program (printing and fine tuning).
extern int TopMarginNudge;
extern int LeftMarginNudge;
extern int VerticalSpacingNudge;
extern int HorizontalSpacingNudge;

class TMainScreen : public QMainWindow, public TComponentBase {
    Q_OBJECT
public:
    explicit TMainScreen(QWidget* parent = nullptr);
    ~TMainScreen() override;
    QObject* AsObject() override { return this; }

    // Tool bar.
    QWidget* ToolBar;
    QButtonGroup* ToolButtons;
    QToolButton* Pointerbutton;
    QToolButton* DrawLabelButton;
    QToolButton* DrawMLTextButton;
    QToolButton* DrawSymbolButton;
    QToolButton* DrawRectanglebutton;
    QToolButton* DrawEllipseButton;
    QToolButton* DrawRoundrectbutton;
    QToolButton* DrawLinebutton;
    QToolButton* DrawImageButton;
    QToolButton* DrawSupershape;
    QToolButton* ShowGrid;
    QToolButton* SnapToGrid;
    QToolButton* SetBackgroundArtButton;

    // Card area.
    QScrollArea* ScrollBox1;
    TCardPanel* BusinessCardPanel;

    // Bottom bar.
    QWidget* BottomBar;
    TSpinButton* ZoomSpinner;
    QLabel* Label1;
    QLabel* ZoomCaption;
    QPushButton* Savebutton;
    QPushButton* Cancelbutton;
    QPushButton* PrintButton;
    QPushButton* Previewbutton;
    QPushButton* Helpbutton;
    QPushButton* MouseHelpButton;
    QPushButton* CloseButton;

    // Main menu.
    QMenu* File1;
    QAction* New1;
    QAction* Open1;
    QAction* Delete1;
    QAction* mnuSave;
    QAction* mnuSaveAs;
    QAction* mnuPrint;
    QAction* mnuPreview;
    QAction* PrinterSetup1;
    QAction* PrinterFineTuning1;
    QAction* PrintOutlineTestPage1;
    QAction* Exit1;
    QMenu* Edit1;
    QAction* mnuUndo;
    QAction* mnuRedo;
    QAction* mnuDefaultFont;
    QAction* PersonalInformation1;
    QAction* mnuSetorChangeBackgroundArt;
    QMenu* Help1;
    QAction* Contents1;
    QAction* About1;

    // The report component of the print commands: the sheet count travels in its Copies.
    TPrinterReport* PrinterReport1;

    // The "What's this?" pop-up menu most controls carry, and the control it was opened on.
    QMenu* WhatsThisMenu;
    QAction* Whatsthis;
    QWidget* WhatsThisPopupComponent = nullptr;
    // The window's pop-up help and its list of control texts.
    TODSHelp* VUVHelp1 = nullptr;

    // State.
    // The print flags: the next run prints (or records a preview) and draws outlines only.
    bool PrintMode = true;
    bool OutlineTest = false;
    bool IgnoreChanges = true;
    std::array<bool, 10> SelectedPositions{};
    QString BackgroundArtFile;
    bool ChangesMade = false;
    QString CurrentFileName;
    // Name, Company, Title, Address 1-3, Phone 1-2, E-mail, Fax.
    std::array<QString, 10> PersonalInfo;
    QString DefaultFontName;
    int DefaultFontSize = 10;
    bool DefaultFontBold = false;
    bool DefaultFontItalic = false;
    bool DefaultFontUnderline = false;
    bool ShowBottomMarginWarning = true;
    // The recent-files list below "E&xit"; the window owns it.
    TMRUFileList* MRUFileList = nullptr;
    float CardHeight = 2.0f;
    float CardWidth = 3.5f;

    void FormCreate();
    void FormActivate();
    void FormClose();
    void LoadPreferences();
    void SavePreferences();
    void SetDefaultFontCaption();
    void SetPanelPersonalInfo();
    void SetChangesMade(bool value);
    void Setbuttons();
    // Offers unsaved changes for saving; false when the user cancelled or the card could not
    // be saved, and the command that asked must not go on.
    bool CheckSaveNeeded();
    // Saves the card (and its side file) under a name; a failure is shown and gives false.
    bool TrySave(const QString& path);
    void OpenBCFile(const QString& path);
    void SaveBCFile(const QString& path);
    void RecentFileClick(QObject* Sender, const QString& path);
    // The name Save As suggests: the open card's, or the first free BC0001.PRD ... BC9999.PRD.
    QString SuggestedCardName();
    // Runs when a card file is opened or saved under a name (the recent-files list listens).
    std::function<void(const QString& path)> OnCardFileUsed;
    void SelectAllLabels();
    void PanelChanged(QObject* Sender);
    // A later start of the program asks for the window: restore it when minimized, else raise.
    void RestoreOrRaise();

    // Tool bar.
    void PointerButtonClick();
    void DrawLabelButtonClick();
    void DrawMLTextButtonClick();
    void DrawSymbolbuttonClick();
    void DrawRectangleButtonClick();
    void DrawEllipsebuttonClick();
    void DrawRoundRectButtonClick();
    void DrawLinebuttonClick();
    void DrawImageButtonClick();
    void DrawSupershapeClick();
    void ShowGridClick();
    void SnapToGridClick();
    void SetBackgroundArtButtonClick();
    // Card area.
    void ScrollBox1Click();
    void BusinessCardPanelDroppedObjectEvent(const TRect& r);
    // Bottom bar.
    void ZoomSpinnerUpClick();
    void ZoomSpinnerDownClick();
    void SavebuttonClick();
    void CancelbuttonClick();
    void PrintButtonClick();
    void PreviewbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();
    void CloseButtonClick();
    // Menus.
    void New1Click();
    void Open1Click();
    void Delete1Click();
    void mnuSaveClick();
    // True when the card was saved under the name chosen.
    bool mnuSaveAsClick();
    void mnuPrintClick();
    void mnuPreviewClick();
    // Runs the print, preview or outline test the print flags ask for.
    void DoPrint();
    void PrinterSetup1Click();
    void PrinterFineTuning1Click();
    void PrintOutlineTestPage1Click();
    void Exit1Click();
    void mnuDefaultFontClick();
    void PersonalInformation1Click();
    void mnuSetorChangeBackgroundArtClick();
    void Contents1Click();
    void About1Click();
    void WhatsthisClick();
    void mnuUndoClick();
    void mnuRedoClick();
    // Keys, seen before the focused control.
    void FormKeyDown(int& Key, TShiftState Shift);
    void FormKeyUp(int& Key, TShiftState Shift);
    std::optional<QString> RunOpenDialog(const QString& title);
    // One zoom step in (+1) or out (-1), within 100 % and 150 %.
    void Zoom(int direction);

    // The desktop's ways in: a card named on the command line, which the first activation
    // opens instead of the most recent card, and a card handed over by a later start.
    QString StartupCard;
    // Opens a card handed to the program from outside: asks about unsaved changes as Open does,
    // then opens it (or says why it cannot).
    void OpenHandedCard(const QString& path);
    // A later start handed over a card: the window comes to the front, and the card opens as
    // soon as the window is free (no dialog or menu of the program open, start-up done).
    void CardHandedOver(const QString& path);
    // "Prindle", or "Prindle - " and the card's file name; "*" before the name (or "Untitled")
    // while the card has unsaved changes.
    void UpdateTitle();
    // Zooms back to 100 % through the same steps as the zoom buttons (Ctrl+0).
    void ZoomToActualSize();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildToolBar();
    void BuildCardArea();
    void BuildBottomBar();
    void BuildMenus();
    void CarryWhatsThisMenu(QWidget* control);
    void CreatePopupHelp();
    void UpdateDefaultAndCancelKeys();
    void FitCardAreaToPanel();
    // The keys every desktop program has: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+P, Ctrl+Q,
    // Ctrl+A; Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom (ZoomKeyPressed, WheelZoom).
    void BuildDesktopKeys();
    void OpenStartupCard();
    void OpenWhenFree(const QString& path, int delayMs);
    bool ZoomKeyPressed(const QKeyEvent& e);
    bool WheelZoom(QObject* watched, QWheelEvent& e);
    // Whether one more zoom step in (+1) or out (-1) is possible; the zoom arrows follow it.
    bool CanZoom(int direction) const;
    void UpdateZoomArrows();

    // Undo and Redo: the Edit menu's entries and the card's history behind them.
    void BuildUndoMenu();
    void HistoryChanged();
    void StartFreshHistory();

    QWidget* cardAreaContent_ = nullptr;
    QShortcut* enterKey_ = nullptr;
    QShortcut* keypadEnterKey_ = nullptr;
    QShortcut* escapeKey_ = nullptr;
    // Ctrl+S while the card has no file (and "Save" is disabled): Save As.
    QShortcut* saveAsKey_ = nullptr;
    int wheelAngle_ = 0;
    bool startupDone_ = false;
    QString lastSuggestion_ = QStringLiteral("BC1.PRD");
};

// The message box for an exception that ended an operation.
void ShowException(const std::exception& e);

// Runs one event delivery; an exception that comes out of it is shown in a message box (through
// the dialog seam) and the event counts as not handled, so the program goes on.
template <class Deliver> bool DeliverShowingExceptions(Deliver&& deliver) {
    try {
        return deliver();
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return false;
}

// The program's application object: every event goes through DeliverShowingExceptions.
class TPrindleApplication : public QApplication {
    Q_OBJECT
public:
    TPrindleApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program: single-instance check, start-up, the main window and its message loop.
int RunPrindle(int argc, char** argv);
