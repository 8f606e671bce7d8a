// TMainScreen and the program's start-up.
#include "app/Main.h"

#include "app/Glyphs.h"
#include "app/HelpKey.h"
#include "app/Loadbg.h"
#include "app/MRUList.h"
#include "app/Persinfo.h"
#include "app/Shared.h"
#include "app/Splash.h"
#include "design/CardHistory.h"
#include "design/GHandle.h"
#include "design/ObjFiler.h"
#include "help/Odshelpp.h"
#include "printing/Printft.h"
#include "printing/Printlbl.h"
#include "printing/Selectsl.h"
#include "printing/Warnbot.h"
#include "report/RepPrinter.h"
#include "supershape/Gsshape.h"
#include "toolkit/AppFonts.h"
#include "toolkit/Clock.h"
#include "toolkit/Cursors.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/IniFiles.h"
#include "toolkit/Menus.h"
#include "toolkit/Numbers.h"
#include "toolkit/SingleInstance.h"
#include "toolkit/SpinButton.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdio>

// Printer nudges, all zero until LoadPreferences reads them from the Printer section.
// PrinterFineTuning1Click hands their addresses to the fine-tuning dialog, SavePreferences writes
// them back, and DoPrint copies their values into each print run when it starts.
int TopMarginNudge = 0;
int LeftMarginNudge = 0;
int VerticalSpacingNudge = 0;
int HorizontalSpacingNudge = 0;

namespace {

// LoadPreferences and SavePreferences both use these section names, and the key names under them.
// A section name changed here no longer finds the values already stored in existing INI files.
const QString PrinterSection = QStringLiteral("Printer");
const QString PersonalSection = QStringLiteral("Personal");
const QString DefaultFontSection = QStringLiteral("Default Font");
// The "Personal" keys in the order of PersonalInfo.
const char* const PersonalKeys[10] = {"Name",     "Company", "Title",  "Address1", "Address2",
                                      "Address3", "Phone1",  "Phone2", "Email",    "Fax"};

// Both bars have fixed heights. The card area between them gets stretch 1 in the constructor's
// column, so it takes whatever height the window leaves.
constexpr int ToolBarHeight = 38;
constexpr int BottomBarHeight = 47;
constexpr int ClientWidth = 622;
constexpr int ClientHeight = 404;
constexpr int HelpContextMainWindow = 2016;

// Builds a 20-pixel icon in a fixed 30 x 30 button. With Qt::NoFocus, clicking a tool leaves the
// keyboard focus where it was, and the key handling in eventFilter follows that focus. For the
// accessible name, the Supershape hint is cut at its line break and trimmed, which gives
// "Supershape tool".
QToolButton* MakeToolButton(QWidget* parent, const char* name, TGlyph glyph, const QString& hint,
                            bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(GlyphIcon(glyph));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(30, 30);
    b->setAutoRaise(false);
    b->setCheckable(checkable);
    b->setToolTip(hint);
    // A button with a picture only: screen readers (and the desktop tests) know it by its hint.
    b->setAccessibleName(hint.section(QLatin1Char('\n'), 0, 0).trimmed());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Every bottom-bar button starts at 75 x 25; the mouse-help button is narrowed to 32 x 25 after it
// is made.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(75, 25);
    return b;
}

// Appends at the end of the menu, so the order of calls in BuildMenus is the order of the entries
// on screen.
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

// The steps must run in this order. BuildUndoMenu needs Edit1 from BuildMenus and the panel from
// BuildCardArea. BuildDesktopKeys needs the menu actions and the zoom spinner. The column can only
// take ToolBar, ScrollBox1 and BottomBar once they exist.
TMainScreen::TMainScreen(QWidget* parent) : QMainWindow(parent), TComponentBase(nullptr) {
    setObjectName(QStringLiteral("MainScreen"));
    // Registers this window as the main form. The destructor clears that registration only while
    // it still points at this window.
    SetMainForm(this);
    InstallObjectStream();
    // The SuperShape lives above the card panel: the program registers its class for the
    // SuperShape tool and for the card files that hold one.
    RegisterSuperShapes();
    setWindowTitle(QStringLiteral("Prindle"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    BuildMenus();
    BuildToolBar();
    BuildCardArea();
    BuildBottomBar();
    BuildUndoMenu();
    PrinterReport1 = new TPrinterReport(this);
    PrinterReport1->SetName(QStringLiteral("PrinterReport1"));
    CreatePopupHelp();
    BuildDesktopKeys();
    column->addWidget(ToolBar);
    column->addWidget(ScrollBox1, 1);
    column->addWidget(BottomBar);

    // The client area (below the menu bar) is 622 x 404.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());

    // Key preview: the window sees every key before the control that has the focus.
    qApp->installEventFilter(this);

    // Runs last, after the event filter is installed. It reads the preferences into the panel's
    // font and calls SetChangesMade, which touches the bottom-bar buttons, the shortcuts and the
    // title, so all of those must already exist.
    FormCreate();
}

TMainScreen::~TMainScreen() {
    qApp->removeEventFilter(this);
    if (MainForm() == this) SetMainForm(nullptr);
    // The panel is owned as a component and would go only after this part of the window;
    // free it now, while the handlers it may still call are intact.
    BusinessCardPanel->removeEventFilter(this);
    cardAreaContent_->removeEventFilter(this);
    BusinessCardPanel->LabelChangedEvent = nullptr;
    delete BusinessCardPanel;
}

void TMainScreen::BuildMenus() {
    // Keeps the menu bar inside the window, where the constructor counts its size-hint height into
    // the window's height.
    menuBar()->setNativeMenuBar(false);
    // FormCreate hands this menu to the recent-files list. Because the menu already has entries by
    // then, the list appends its separator and numbered entries at the end, below Exit.
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = MakeAction(File1, "New1", QStringLiteral("&New"));
    Open1 = MakeAction(File1, "Open1", QStringLiteral("&Open"));
    Delete1 = MakeAction(File1, "Delete1", QStringLiteral("&Delete"));
    File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    mnuSave = MakeAction(File1, "mnuSave", QStringLiteral("Save"));
    // Ctrl+S belongs to Save. BuildDesktopKeys adds a second Ctrl+S shortcut that is enabled only
    // while Save is disabled, so the two never compete for the key.
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSaveAs = MakeAction(File1, "mnuSaveAs", QStringLiteral("Save &As..."));
    File1->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuPrint = MakeAction(File1, "mnuPrint", QStringLiteral("&Print"));
    mnuPreview = MakeAction(File1, "mnuPreview", QStringLiteral("Pre&view"));
    File1->addSeparator()->setObjectName(QStringLiteral("N3"));
    PrinterSetup1 = MakeAction(File1, "PrinterSetup1", QStringLiteral("Printer S&etup"));
    PrinterFineTuning1 =
        MakeAction(File1, "PrinterFineTuning1", QStringLiteral("Printer Fine &Tuning"));
    PrintOutlineTestPage1 =
        MakeAction(File1, "PrintOutlineTestPage1", QStringLiteral("Print O&utline Test Page"));
    File1->addSeparator()->setObjectName(QStringLiteral("N4"));
    Exit1 = MakeAction(File1, "Exit1", QStringLiteral("E&xit"));

    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // This caption is only a placeholder. SetDefaultFontCaption replaces it at start-up and after
    // each font choice.
    mnuDefaultFont = MakeAction(Edit1, "mnuDefaultFont", QStringLiteral("&Default Font - "));
    PersonalInformation1 =
        MakeAction(Edit1, "PersonalInformation1", QStringLiteral("&Personal Information"));
    mnuSetorChangeBackgroundArt = MakeAction(Edit1, "mnuSetorChangeBackgroundArt",
                                             QStringLiteral("&Set or Change Background Art"));

    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = MakeAction(Help1, "Contents1", QStringLiteral("&Contents"));
    About1 = MakeAction(Help1, "About1", QStringLiteral("&About"));

    connect(New1, &QAction::triggered, this, &TMainScreen::New1Click);
    connect(Open1, &QAction::triggered, this, &TMainScreen::Open1Click);
    connect(Delete1, &QAction::triggered, this, &TMainScreen::Delete1Click);
    connect(mnuSave, &QAction::triggered, this, &TMainScreen::mnuSaveClick);
    connect(mnuSaveAs, &QAction::triggered, this, &TMainScreen::mnuSaveAsClick);
    connect(mnuPrint, &QAction::triggered, this, &TMainScreen::mnuPrintClick);
    connect(mnuPreview, &QAction::triggered, this, &TMainScreen::mnuPreviewClick);
    connect(PrinterSetup1, &QAction::triggered, this, &TMainScreen::PrinterSetup1Click);
    connect(PrinterFineTuning1, &QAction::triggered, this, &TMainScreen::PrinterFineTuning1Click);
    connect(PrintOutlineTestPage1, &QAction::triggered, this,
            &TMainScreen::PrintOutlineTestPage1Click);
    connect(Exit1, &QAction::triggered, this, &TMainScreen::Exit1Click);
    connect(mnuDefaultFont, &QAction::triggered, this, &TMainScreen::mnuDefaultFontClick);
    connect(PersonalInformation1, &QAction::triggered, this,
            &TMainScreen::PersonalInformation1Click);
    connect(mnuSetorChangeBackgroundArt, &QAction::triggered, this,
            &TMainScreen::mnuSetorChangeBackgroundArtClick);
    connect(Contents1, &QAction::triggered, this, &TMainScreen::Contents1Click);
    connect(About1, &QAction::triggered, this, &TMainScreen::About1Click);

    // One pop-up is shared by every control passed to CarryWhatsThisMenu. WhatsThisPopupComponent
    // records which control opened it last, and that is what Whatsthis acts on.
    WhatsThisMenu = new QMenu(this);
    WhatsThisMenu->setObjectName(QStringLiteral("WhatsThisMenu"));
    Whatsthis = MakeAction(WhatsThisMenu, "Whatsthis", QStringLiteral("What's this?"));
    connect(Whatsthis, &QAction::triggered, this, &TMainScreen::WhatsthisClick);
}

void TMainScreen::BuildToolBar() {
    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(ToolBarHeight);
    auto* row = new QHBoxLayout(ToolBar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(1);

    Pointerbutton = MakeToolButton(ToolBar, "Pointerbutton", TGlyph::Pointer,
                                   QStringLiteral("Selection tool"), true);
    DrawLabelButton =
        MakeToolButton(ToolBar, "DrawLabelButton", TGlyph::Text, QStringLiteral("Text tool"), true);
    DrawMLTextButton = MakeToolButton(ToolBar, "DrawMLTextButton", TGlyph::MultiLineText,
                                      QStringLiteral("Multi-line text tool"), true);
    DrawSymbolButton = MakeToolButton(ToolBar, "DrawSymbolButton", TGlyph::Symbol,
                                      QStringLiteral("Symbol tool"), true);
    DrawRectanglebutton = MakeToolButton(ToolBar, "DrawRectanglebutton", TGlyph::Rectangle,
                                         QStringLiteral("Rectangle tool"), true);
    DrawEllipseButton = MakeToolButton(ToolBar, "DrawEllipseButton", TGlyph::Ellipse,
                                       QStringLiteral("Ellipse tool"), true);
    DrawRoundrectbutton = MakeToolButton(ToolBar, "DrawRoundrectbutton", TGlyph::RoundRect,
                                         QStringLiteral("Round Rectangle tool"), true);
    DrawLinebutton =
        MakeToolButton(ToolBar, "DrawLinebutton", TGlyph::Line, QStringLiteral("Line Tool"), true);
    DrawImageButton = MakeToolButton(ToolBar, "DrawImageButton", TGlyph::ClipArt,
                                     QStringLiteral("Clip Art Tool"), true);
    DrawSupershape =
        MakeToolButton(ToolBar, "DrawSupershape", TGlyph::SuperShape,
                       QStringLiteral("Supershape tool \nMulti-purpose shapes and surfaces"), true);
    ShowGrid =
        MakeToolButton(ToolBar, "ShowGrid", TGlyph::ShowGrid, QStringLiteral("Show grid"), true);
    SnapToGrid = MakeToolButton(ToolBar, "SnapToGrid", TGlyph::SnapToGrid,
                                QStringLiteral("Snap to Grid"), true);
    SetBackgroundArtButton =
        MakeToolButton(ToolBar, "SetBackgroundArtButton", TGlyph::BackgroundArt,
                       QStringLiteral("Set or change background art"), false);

    // The tools form one radio group: exactly one is down.
    ToolButtons = new QButtonGroup(this);
    ToolButtons->setExclusive(true);
    // Pairs each tool button with the handler that sets the matching panel state. The exclusive
    // group only unchecks the other buttons; it calls none of their handlers, so the panel state
    // changes only through the clicked button's handler.
    const std::pair<QToolButton*, void (TMainScreen::*)()> tools[] = {
        {Pointerbutton, &TMainScreen::PointerButtonClick},
        {DrawLabelButton, &TMainScreen::DrawLabelButtonClick},
        {DrawMLTextButton, &TMainScreen::DrawMLTextButtonClick},
        {DrawSymbolButton, &TMainScreen::DrawSymbolbuttonClick},
        {DrawRectanglebutton, &TMainScreen::DrawRectangleButtonClick},
        {DrawEllipseButton, &TMainScreen::DrawEllipsebuttonClick},
        {DrawRoundrectbutton, &TMainScreen::DrawRoundRectButtonClick},
        {DrawLinebutton, &TMainScreen::DrawLinebuttonClick},
        {DrawImageButton, &TMainScreen::DrawImageButtonClick},
        {DrawSupershape, &TMainScreen::DrawSupershapeClick},
    };
    for (const auto& [button, handler] : tools) {
        ToolButtons->addButton(button);
        connect(button, &QToolButton::clicked, this, handler);
    }
    // The pointer tool starts checked, matching the pointing state BuildCardArea gives the panel.
    Pointerbutton->setChecked(true);
    // Show grid and Snap to grid are checkable but outside the group, so they toggle
    // independently. Their handlers read the checked state after the click has flipped it.
    connect(ShowGrid, &QToolButton::clicked, this, &TMainScreen::ShowGridClick);
    connect(SnapToGrid, &QToolButton::clicked, this, &TMainScreen::SnapToGridClick);
    connect(SetBackgroundArtButton, &QToolButton::clicked, this,
            &TMainScreen::SetBackgroundArtButtonClick);

    auto gap = [row] { row->addSpacing(8); };
    row->addWidget(Pointerbutton);
    gap();
    for (QToolButton* b : {DrawLabelButton, DrawMLTextButton, DrawSymbolButton})
        row->addWidget(b);
    gap();
    for (QToolButton* b : {DrawRectanglebutton, DrawEllipseButton, DrawRoundrectbutton,
                           DrawLinebutton, DrawImageButton, DrawSupershape})
        row->addWidget(b);
    gap();
    row->addWidget(ShowGrid);
    row->addWidget(SnapToGrid);
    gap();
    row->addWidget(SetBackgroundArtButton);
    row->addStretch(1);

    // Every toolbar button gets the What's-this pop-up. A button left out of this list would show
    // no context menu at all.
    for (QToolButton* b :
         {Pointerbutton, DrawLabelButton, DrawMLTextButton, DrawSymbolButton, DrawRectanglebutton,
          DrawEllipseButton, DrawRoundrectbutton, DrawLinebutton, DrawImageButton, DrawSupershape,
          ShowGrid, SnapToGrid, SetBackgroundArtButton})
        CarryWhatsThisMenu(b);
}

void TMainScreen::BuildCardArea() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the content fills the viewport. The minimum size set by
    // FitCardAreaToPanel keeps it at least as large as the panel reaches, so scroll bars appear
    // only when the panel sticks out.
    ScrollBox1->setWidgetResizable(true);
    // Both the viewport and the content are painted white, so the whole area around the card is
    // white, including parts the content does not cover.
    QPalette white = ScrollBox1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox1->viewport()->setPalette(white);
    ScrollBox1->viewport()->setAutoFillBackground(true);

    cardAreaContent_ = new QWidget;
    cardAreaContent_->setObjectName(QStringLiteral("CardAreaContent"));
    cardAreaContent_->setPalette(white);
    cardAreaContent_->setAutoFillBackground(true);
    ScrollBox1->setWidget(cardAreaContent_);

    // The main window owns the panel; the card area is its visual parent.
    BusinessCardPanel = new TCardPanel(this);
    BusinessCardPanel->SetName(QStringLiteral("BusinessCardPanel"));
    // The window is the panel's owner and the scrolled content widget its parent on screen. Mouse
    // positions on the content and the panel's geometry are therefore in the same coordinates,
    // which eventFilter relies on.
    BusinessCardPanel->SetParentControl(cardAreaContent_);
    BusinessCardPanel->SetPointing(true);
    BusinessCardPanel->SetDrawOutline(true);
    BusinessCardPanel->SetShape(lsRectangle);
    BusinessCardPanel->SetGridSize(gs4x4);
    BusinessCardPanel->SetShowGrid(false);
    BusinessCardPanel->SetSnapToGrid(false);
    // Once an object has been dropped on the card, BusinessCardPanelDroppedObjectEvent returns the
    // panel and the toolbar to the pointer tool.
    BusinessCardPanel->DroppedObjectEvent = [this](const TRect& r) {
        BusinessCardPanelDroppedObjectEvent(r);
    };
    // Until the first activation sizes it to the card, the panel stays hidden.
    BusinessCardPanel->hide();
    // Only a starting size. FormActivate keeps this left and top and replaces the width and height
    // with the card's inches times the screen's pixels per inch.
    BusinessCardPanel->SetBounds(10, 8, 336, 192);
    // The application-wide event filter sees the panel's and the card area's events already;
    // a second filter on them would handle each key twice.
    CarryWhatsThisMenu(cardAreaContent_);
    // Sized once here. After that, the panel's Move and Resize events, seen in eventFilter, call
    // it again.
    FitCardAreaToPanel();
}

void TMainScreen::BuildBottomBar() {
    BottomBar = new QWidget(this);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    BottomBar->setFixedHeight(BottomBarHeight);
    auto* row = new QHBoxLayout(BottomBar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);

    ZoomSpinner = new TSpinButton(BottomBar);
    ZoomSpinner->setObjectName(QStringLiteral("ZoomSpinner"));
    ZoomSpinner->setFixedSize(20, 34);
    ZoomSpinner->setToolTip(QStringLiteral(
        "Press plus (+) or minus (-) to \nincrease or decrease the zoom percentage"));
    ZoomSpinner->OnUpClick = [this](QObject*) { ZoomSpinnerUpClick(); };
    ZoomSpinner->OnDownClick = [this](QObject*) { ZoomSpinnerDownClick(); };

    auto* zoomLabels = new QVBoxLayout;
    zoomLabels->setSpacing(0);
    Label1 = new QLabel(QStringLiteral("Zoom:"), BottomBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Zoom rewrites this caption after every step.
    ZoomCaption = new QLabel(QStringLiteral("100%"), BottomBar);
    ZoomCaption->setObjectName(QStringLiteral("ZoomCaption"));
    zoomLabels->addWidget(Label1);
    zoomLabels->addWidget(ZoomCaption);

    Savebutton = MakeButton(BottomBar, "Savebutton", QStringLiteral("Save As"));
    Cancelbutton = MakeButton(BottomBar, "Cancelbutton", QStringLiteral("Cancel"));
    PrintButton = MakeButton(BottomBar, "PrintButton", QStringLiteral("&Print"));
    Previewbutton = MakeButton(BottomBar, "Previewbutton", QStringLiteral("Pre&view"));
    Helpbutton = MakeButton(BottomBar, "Helpbutton", QStringLiteral("&Help"));
    MouseHelpButton = MakeButton(BottomBar, "MouseHelpButton", QString());
    MouseHelpButton->setIcon(GlyphIcon(TGlyph::MouseHelp));
    MouseHelpButton->setIconSize(QSize(20, 20));
    MouseHelpButton->setFixedSize(32, 25);
    CloseButton = MakeButton(BottomBar, "CloseButton", QStringLiteral("E&xit"));
    // Save and Cancel stay hidden until SetChangesMade(true) shows them.
    Savebutton->hide();
    Cancelbutton->hide();

    connect(Savebutton, &QPushButton::clicked, this, &TMainScreen::SavebuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TMainScreen::CancelbuttonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TMainScreen::PrintButtonClick);
    connect(Previewbutton, &QPushButton::clicked, this, &TMainScreen::PreviewbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TMainScreen::HelpbuttonClick);
    connect(MouseHelpButton, &QPushButton::clicked, this, &TMainScreen::MouseHelpButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TMainScreen::CloseButtonClick);

    // Enter presses the save button and Esc the cancel button while they are shown.
    enterKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    keypadEnterKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    escapeKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcuts call click() on the buttons, so Enter and Esc go the same way as a mouse
    // click, including the confirming question in CancelbuttonClick.
    connect(enterKey_, &QShortcut::activated, Savebutton, &QPushButton::click);
    connect(keypadEnterKey_, &QShortcut::activated, Savebutton, &QPushButton::click);
    connect(escapeKey_, &QShortcut::activated, Cancelbutton, &QPushButton::click);
    // Runs now so the keys start out disabled along with the hidden buttons. SetChangesMade calls
    // it again whenever the buttons' visibility changes.
    UpdateDefaultAndCancelKeys();

    row->addWidget(ZoomSpinner);
    row->addLayout(zoomLabels);
    row->addSpacing(16);
    row->addWidget(Savebutton);
    row->addWidget(Cancelbutton);
    row->addStretch(1);
    for (QPushButton* b : {PrintButton, Previewbutton, Helpbutton, MouseHelpButton, CloseButton})
        row->addWidget(b);

    for (QWidget* w : {static_cast<QWidget*>(ZoomSpinner), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(ZoomCaption), static_cast<QWidget*>(Savebutton),
                       static_cast<QWidget*>(Cancelbutton), static_cast<QWidget*>(PrintButton),
                       static_cast<QWidget*>(Previewbutton), static_cast<QWidget*>(Helpbutton),
                       static_cast<QWidget*>(MouseHelpButton), static_cast<QWidget*>(CloseButton)})
        CarryWhatsThisMenu(w);
}

// Replaces the control's own context menu with WhatsThisMenu, opened at the click position mapped
// to screen coordinates.
void TMainScreen::CarryWhatsThisMenu(QWidget* control) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& p) {
        WhatsThisPopupComponent = control;
        PopupMenuAt(WhatsThisMenu, control->mapToGlobal(p));
    });
}

void TMainScreen::UpdateDefaultAndCancelKeys() {
    // A default or cancel role acts only while its button is shown and enabled.
    const bool save = !Savebutton->isHidden() && Savebutton->isEnabled();
    const bool cancel = !Cancelbutton->isHidden() && Cancelbutton->isEnabled();
    enterKey_->setEnabled(save);
    keypadEnterKey_->setEnabled(save);
    escapeKey_->setEnabled(cancel);
}

void TMainScreen::FitCardAreaToPanel() {
    // The card area scrolls as far as the panel reaches.
    const QRect g = BusinessCardPanel->geometry();
    // Example: a panel at (10, 8) that is 336 wide and 192 high makes the content at least 346 x
    // 200, so it scrolls until the panel's right and bottom edges come into view.
    cardAreaContent_->setMinimumSize(g.x() + g.width(), g.y() + g.height());
}

// ---------------------------------------------------------------------------------------------
// Start-up, activation and closing

void TMainScreen::FormCreate() {
    // Activation of the application counts like activation of the window.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // An activation of the whole application also runs FormActivate. Only its repaint
                // repeats each time; the start-up part runs once.
                if (state == Qt::ApplicationActive) FormActivate();
            });
    // IgnoreChanges stays true from here until the end of the first FormActivate. Loading
    // preferences and opening the start-up card therefore count as no edit, and FormActivate reads
    // the flag as the sign that start-up work is still due.
    IgnoreChanges = true;
    // Every label position on the sheet starts selected for printing.
    SelectAllLabels();
    LoadPreferences();
    SetDefaultFontCaption();
    SetPanelPersonalInfo();
    SetChangesMade(false);

    // The settings go in before LoadList. The file menu must be set so loading can build the
    // entries. AutoSave is off, so the list neither loads itself in Loaded nor saves in its
    // destructor; it is loaded once below and saved each time a card is opened or saved under a
    // name.
    MRUFileList = new TMRUFileList(this);
    MRUFileList->SetName(QStringLiteral("MRUFileList"));
    MRUFileList->SetFileMenu(File1);
    MRUFileList->SetRemoveOnClick(true);
    MRUFileList->SetMaximum(5);
    MRUFileList->OnMRUItemClick = [this](QObject* sender, const QString& path) {
        RecentFileClick(sender, path);
    };
    // The list is kept in PRD.INI in the program folder, under the section MRU.
    MRUFileList->SetAutoSaveName(ProgramFolder() + QStringLiteral("PRD.INI"));
    MRUFileList->SetAutoSaveKey(QStringLiteral("MRU"));
    MRUFileList->SetAutoSave(false);
    // Opening a card or saving it under a name puts it at the top of the list.
    OnCardFileUsed = [this](const QString& path) {
        MRUFileList->AddFile(path);
        MRUFileList->SaveList();
    };
    MRUFileList->LoadList();

    // Failures (the folder exists, the disk is read-only) are of no concern here.
    for (const char* folder : {"bmbrush", "saved", "bg"})
        QDir().mkdir(ProgramFolder() + QLatin1String(folder));
}

void TMainScreen::FormActivate() {
    // Every activation repaints the card; only the rest of this method is limited to the first
    // one.
    BusinessCardPanel->Invalidate();
    // The start-up work runs once: loading a card and zooming let messages run while
    // IgnoreChanges is still true, and an activation then must not start it again.
    if (!IgnoreChanges || startupDone_) return;
    // The flag is set before any work starts. An activation that arrives during the
    // ProcessMessages calls below therefore returns at once.
    startupDone_ = true;

    try {
        RestorePlacement(this);
    } catch (const std::exception& e) {
        // An INI file that cannot be written costs the placement, not the start-up.
        ShowException(e);
    }
    // Card size in inches. At 96 pixels per inch the panel becomes Round(96 x 3.5) = 336 by
    // Round(96 x 2.0) = 192 pixels.
    CardHeight = 2.0f;
    CardWidth = 3.5f;
    // The window is shown and painted before the panel is sized and a card is loaded, so the user
    // sees it during that work.
    show();
    ProcessMessages();

    BusinessCardPanel->SetShape(lsRectangle);
    const int ppi = PixelsPerInch();
    BusinessCardPanel->SetBounds(BusinessCardPanel->Left(), BusinessCardPanel->Top(),
                                 num::Round(static_cast<float>(ppi) * CardWidth),
                                 num::Round(static_cast<float>(ppi) * CardHeight));
    BusinessCardPanel->show();
    ProcessMessages();
    // Ends the hourglass cursor that RunPrindle set before building the window.
    Screen::SetCursor(crDefault);

    OpenStartupCard();

    // The order matters. The panel's change handler is connected only after the card is loaded and
    // pending messages have run. The history is reset after that, so the loaded card is its
    // starting point. IgnoreChanges is cleared last, which also lets handed-over cards through
    // OpenWhenFree.
    SetChangesMade(false);
    ProcessMessages();
    BusinessCardPanel->LabelChangedEvent = [this](QObject* sender) { PanelChanged(sender); };
    StartFreshHistory();
    SetChangesMade(false);
    IgnoreChanges = false;
    Setbuttons();
}

// Reached only through closeEvent, after unsaved changes have been dealt with; the window
// placement is saved for the next start.
void TMainScreen::FormClose() {
    SavePlacement(this);
}

bool TMainScreen::event(QEvent* e) {
    // The base class handles the event first, so the window is already active or shown when
    // FormActivate runs.
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate) FormActivate();
    // A window manager need not activate a new window (focus-stealing prevention, or no window
    // manager at all); the first showing then stands in for the first activation.
    if (e->type() == QEvent::Show && !startupDone_)
        QMetaObject::invokeMethod(this, &TMainScreen::FormActivate, Qt::QueuedConnection);
    return result;
}

void TMainScreen::closeEvent(QCloseEvent* e) {
    // However the window is closed (Exit, the close box, the desktop), unsaved changes are
    // offered for saving first, and Cancel keeps the program open.
    if (!CheckSaveNeeded()) {
        // Ignoring the close event keeps the window, and with it the program, open.
        e->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(e);
}

bool TMainScreen::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys are looked at only for widgets of this window, and only while it is active. Keys in
        // dialogs and other windows pass through untouched.
        if (!w || w->window() != this || !isActiveWindow()) break;
        // A key the focused control ignores travels on to its parents: look at it once, when
        // it reaches the control that has the focus.
        QWidget* focus = QApplication::focusWidget();
        // The key is taken where it reaches the focused widget. When this window has no focused
        // widget, it is taken where it reaches the window itself.
        if (w != (focus && focus->window() == this ? focus : this)) break;
        auto* ke = static_cast<QKeyEvent*>(e);
        // Ctrl zoom keys are consumed here on press and never reach the focused control.
        if (e->type() == QEvent::KeyPress && ZoomKeyPressed(*ke)) return true;
        // A key without a virtual-key code (0) is left to Qt; so is one the window handlers leave
        // nonzero.
        int key = TControl::VirtualKey(ke);
        if (key == 0) break;
        const TShiftState shift = TControl::ShiftOf(ke->modifiers(), Qt::NoButton);
        if (e->type() == QEvent::KeyPress)
            FormKeyDown(key, shift);
        else
            FormKeyUp(key, shift);
        if (key == 0) return true; // the window used the key
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == cardAreaContent_) {
            auto* me = static_cast<QMouseEvent*>(e);
            // A left click on the white area outside the panel clears the card's selection. Clicks
            // on the panel itself are left to the panel.
            if (me->button() == Qt::LeftButton &&
                !BusinessCardPanel->geometry().contains(me->position().toPoint()))
                ScrollBox1Click();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Keeps the scrollable area matched to the panel whenever the panel moves or changes size,
        // for instance when zooming.
        if (watched == BusinessCardPanel) FitCardAreaToPanel();
        break;
    case QEvent::Wheel:
        // A Ctrl+wheel over the card area is consumed, so it zooms instead of scrolling.
        if (WheelZoom(watched, *static_cast<QWheelEvent*>(e))) return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMainScreen::RestoreOrRaise() {
    // Clears only the minimized flag, so a window that was maximized before comes back maximized.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Preferences

void TMainScreen::LoadPreferences() {
    const TIniFile ini(IniFileName());
    TopMarginNudge = ini.ReadInteger(PrinterSection, QStringLiteral("TopMarginNudge"), 0);
    LeftMarginNudge = ini.ReadInteger(PrinterSection, QStringLiteral("LeftMarginNudge"), 0);
    // The INI key names are not the variable names: VerticalSpacingNudge is stored as
    // "VerticalSpacing". SavePreferences writes the same keys, so both places must change
    // together.
    VerticalSpacingNudge = ini.ReadInteger(PrinterSection, QStringLiteral("VerticalSpacing"), 0);
    HorizontalSpacingNudge =
        ini.ReadInteger(PrinterSection, QStringLiteral("HorizontalSpacing"), 0);
    ShowBottomMarginWarning =
        ini.ReadBool(PrinterSection, QStringLiteral("ShowBottomMarginWarning"), true);
    // The ten personal fields are read by index in PersonalKeys order; SetPanelPersonalInfo passes
    // them to the panel.
    for (int i = 0; i < 10; ++i)
        PersonalInfo[i] =
            ini.ReadString(PersonalSection, QLatin1String(PersonalKeys[i]), QString());
    DefaultFontName =
        ini.ReadString(DefaultFontSection, QStringLiteral("Name"), QStringLiteral("Arial"));
    DefaultFontSize = ini.ReadInteger(DefaultFontSection, QStringLiteral("Size"), 10);
    // A size that is no size at all counts like one that does not convert.
    if (DefaultFontSize <= 0) DefaultFontSize = 10;
    DefaultFontBold = ini.ReadBool(DefaultFontSection, QStringLiteral("Bold"), false);
    DefaultFontItalic = ini.ReadBool(DefaultFontSection, QStringLiteral("Italic"), false);
    DefaultFontUnderline = ini.ReadBool(DefaultFontSection, QStringLiteral("Underline"), false);

    // The default font lives in the panel's font. The Default* fields mirror it, and
    // SavePreferences refreshes them from the panel before writing.
    TFont& font = BusinessCardPanel->Font();
    font.SetName(DefaultFontName);
    font.SetSize(DefaultFontSize);
    // Only bold, italic and underline are set; any other style flag the font already has is kept.
    TFontStyles style = font.Style();
    style.setFlag(fsBold, DefaultFontBold);
    style.setFlag(fsItalic, DefaultFontItalic);
    style.setFlag(fsUnderline, DefaultFontUnderline);
    font.SetStyle(style);
}

void TMainScreen::SavePreferences() {
    const TFont& font = BusinessCardPanel->Font();
    DefaultFontName = font.Name();
    DefaultFontSize = font.Size();
    DefaultFontBold = font.Style().testFlag(fsBold);
    DefaultFontItalic = font.Style().testFlag(fsItalic);
    DefaultFontUnderline = font.Style().testFlag(fsUnderline);

    // Writes every key on each call, so saving after one field changes also rewrites the others
    // with their current values.
    TIniFile ini(IniFileName());
    ini.WriteInteger(PrinterSection, QStringLiteral("TopMarginNudge"), TopMarginNudge);
    ini.WriteInteger(PrinterSection, QStringLiteral("LeftMarginNudge"), LeftMarginNudge);
    ini.WriteInteger(PrinterSection, QStringLiteral("VerticalSpacing"), VerticalSpacingNudge);
    ini.WriteInteger(PrinterSection, QStringLiteral("HorizontalSpacing"), HorizontalSpacingNudge);
    for (int i = 0; i < 10; ++i)
        ini.WriteString(PersonalSection, QLatin1String(PersonalKeys[i]), PersonalInfo[i]);
    ini.WriteBool(PrinterSection, QStringLiteral("ShowBottomMarginWarning"),
                  ShowBottomMarginWarning);
    ini.WriteString(DefaultFontSection, QStringLiteral("Name"), DefaultFontName);
    ini.WriteInteger(DefaultFontSection, QStringLiteral("Size"), DefaultFontSize);
    ini.WriteBool(DefaultFontSection, QStringLiteral("Bold"), DefaultFontBold);
    ini.WriteBool(DefaultFontSection, QStringLiteral("Italic"), DefaultFontItalic);
    ini.WriteBool(DefaultFontSection, QStringLiteral("Underline"), DefaultFontUnderline);
}

void TMainScreen::SetDefaultFontCaption() {
    const TFont& font = BusinessCardPanel->Font();
    // Example: a bold Arial at 10 points gives "Default Font: Arial, 10 pt , bold".
    QString caption = QStringLiteral("Default Font: %1, %2 pt ").arg(font.Name()).arg(font.Size());
    if (font.Style().testFlag(fsBold)) caption += QStringLiteral(", bold");
    if (font.Style().testFlag(fsItalic)) caption += QStringLiteral(", italic");
    if (font.Style().testFlag(fsUnderline)) caption += QStringLiteral(", underline");
    mnuDefaultFont->setText(caption);
}

void TMainScreen::PersonalInformation1Click() {
    TPersonalInformation dialog;
    // The file may have been edited meanwhile: show what it holds now.
    LoadPreferences();
    dialog.SetValues(PersonalInfo);
    CenterForm(&dialog);
    if (Dialogs().ExecModal(dialog) != mrOk) return;
    // Order: the dialog's values are stored, written to the INI file, and then given to the panel.
    PersonalInfo = dialog.Values();
    SavePreferences();
    SetPanelPersonalInfo();
}

void TMainScreen::SetPanelPersonalInfo() {
    BusinessCardPanel->PersonalInfo = PersonalInfo;
}

void TMainScreen::SelectAllLabels() {
    // Every label position on the sheet becomes selected for printing.
    SelectedPositions.fill(true);
}

// ---------------------------------------------------------------------------------------------
// Changes, buttons and title

void TMainScreen::PanelChanged(QObject*) {
    // Panel edits count only outside start-up, loading, zooming and printing, which all set
    // IgnoreChanges.
    if (!IgnoreChanges) SetChangesMade(true);
}

void TMainScreen::SetChangesMade(bool value) {
    ChangesMade = value;
    // Also keeps the Save button's caption and the Save menu entry in step with CurrentFileName:
    // "Save As" while the card has no file, "Save" once it has one. The Enter and Esc keys are
    // updated after the visibility change they depend on.
    Cancelbutton->setVisible(value);
    Savebutton->setText(CurrentFileName.isEmpty() ? QStringLiteral("Save As")
                                                  : QStringLiteral("Save"));
    mnuSave->setEnabled(!CurrentFileName.isEmpty());
    Savebutton->setVisible(value);
    UpdateDefaultAndCancelKeys();
    UpdateTitle();
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

void TMainScreen::BuildUndoMenu() {
    // Created separately and slotted into the existing Edit menu, so this runs after BuildMenus
    // and, because of the history below, after BuildCardArea.
    mnuUndo = new QAction(QStringLiteral("&Undo"), Edit1);
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo = new QAction(QStringLiteral("&Redo"), Edit1);
    mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Undo, Redo and separator N5 go in front of the Edit menu's first entry, so they appear above
    // Default Font. On an empty menu value(0) would be null, and insertAction would append them
    // instead.
    QAction* first = Edit1->actions().value(0);
    Edit1->insertAction(first, mnuUndo);
    Edit1->insertAction(first, mnuRedo);
    Edit1->insertSeparator(first)->setObjectName(QStringLiteral("N5"));
    connect(mnuUndo, &QAction::triggered, this, &TMainScreen::mnuUndoClick);
    connect(mnuRedo, &QAction::triggered, this, &TMainScreen::mnuRedoClick);

    TCardHistory& history = BusinessCardPanel->History();
    // The history reads and restores the background picture's file name through these two
    // callbacks, so undo and redo also bring back the background the card had.
    history.BackgroundFile = [this] { return BackgroundArtFile; };
    history.SetBackgroundFile = [this](const QString& file) { BackgroundArtFile = file; };
    history.OnChange = [this] { HistoryChanged(); };
    // Sets the first enabled state and captions of Undo and Redo before the window is shown.
    HistoryChanged();
}

void TMainScreen::mnuUndoClick() {
    BusinessCardPanel->History().Undo();
}

void TMainScreen::mnuRedoClick() {
    BusinessCardPanel->History().Redo();
}

void TMainScreen::HistoryChanged() {
    const TCardHistory& history = BusinessCardPanel->History();
    mnuUndo->setEnabled(history.CanUndo());
    // Trimming drops the trailing space when there is no step name: an empty name gives "&Undo",
    // and a step named X gives "&Undo X".
    mnuUndo->setText((QStringLiteral("&Undo ") + history.UndoName()).trimmed());
    mnuRedo->setEnabled(history.CanRedo());
    mnuRedo->setText((QStringLiteral("&Redo ") + history.RedoName()).trimmed());
    // Back at the card in the file (or the one the history started from), nothing is to save.
    if (!IgnoreChanges) SetChangesMade(!history.AtSavedState());
}

void TMainScreen::StartFreshHistory() {
    BusinessCardPanel->History().Reset();
}

void TMainScreen::Setbuttons() {
    mnuSave->setEnabled(!CurrentFileName.isEmpty());
    UpdateTitle();
}

// ---------------------------------------------------------------------------------------------
// Commands of this window

void TMainScreen::ScrollBox1Click() {
    // Called from eventFilter for a left click outside the panel.
    BusinessCardPanel->ClearSelection();
}

void TMainScreen::HelpbuttonClick() {
    ShowHelpTopic(HelpContextMainWindow);
}

void TMainScreen::Contents1Click() {
    ShowHelpContents();
}

void TMainScreen::About1Click() {
    TSplashform box;
    CenterForm(&box);
    Dialogs().ExecModal(box);
}

void TMainScreen::CloseButtonClick() {
    close(); // closeEvent asks about unsaved changes
}

void TMainScreen::Exit1Click() {
    CloseButtonClick();
}

// ---------------------------------------------------------------------------------------------
// Card files

namespace {

// Matched without regard to letter case: the program itself saves "BC0001.PRD".
const QString CardFilter = QStringLiteral("PRD File|*.prd|All files|*");

// The card file's side file: its extension (from the last "." of the file name) becomes .PRX.
QString SideFileOf(const QString& path) {
    // Example: "/cards/BC0001.PRD" gives "/cards/BC0001.PRX". For "/my.dir/card" the last dot lies
    // before the last slash, so the extension is added to the whole path: "/my.dir/card.PRX".
    const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
    const int dot = static_cast<int>(path.lastIndexOf(QLatin1Char('.')));
    return (dot > slash ? path.left(dot) : path) + QStringLiteral(".PRX");
}

bool HasCardExtension(const QString& path) {
    const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
    const int dot = static_cast<int>(path.lastIndexOf(QLatin1Char('.')));
    // Only the text from the last dot is compared, in upper case. "x.prd" and "X.PRD" pass; in
    // "a.prd/x" the dot lies before the last slash, so it fails.
    return dot > slash && path.mid(dot).toUpper() == QLatin1String(".PRD");
}

} // namespace

// Returns whether the caller may go on and replace or close the card. It is true when there are no
// changes, when the user says No, or after a save that really succeeded.
bool TMainScreen::CheckSaveNeeded() {
    if (!ChangesMade) return true;
    switch (AskYesNoCancel(QStringLiteral("Save changes?"), QStringLiteral("Save"))) {
    case mrNo: return true;
    case mrYes: break;
    // Cancel, and any answer other than Yes or No, stops the command.
    default: return false;
    }
    // Only a card that was really saved lets the command go on: a cancelled Save As or a failed
    // save keeps the card and asks no further.
    if (CurrentFileName.isEmpty()) return mnuSaveAsClick();
    if (!TrySave(CurrentFileName)) return false;
    SetChangesMade(false);
    return true;
}

// A failed save is shown to the user here and reported as false. Callers keep ChangesMade, and
// with it the Save and Cancel buttons, as they were.
bool TMainScreen::TrySave(const QString& path) {
    try {
        SaveBCFile(path);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
    return true;
}

void TMainScreen::New1Click() {
    if (!CheckSaveNeeded()) return;
    // IgnoreChanges covers the clearing, so the panel's change events do not mark the empty card
    // as edited.
    IgnoreChanges = true;
    BusinessCardPanel->ClearCard();
    BackgroundArtFile.clear();
    BusinessCardPanel->ClearColorPicture();
    BusinessCardPanel->Invalidate();
    CurrentFileName.clear();
    StartFreshHistory();
    SetChangesMade(false);
    IgnoreChanges = false;
    Setbuttons();
}

std::optional<QString> TMainScreen::RunOpenDialog(const QString& title) {
    TFileDialogOptions o;
    o.Title = title;
    o.InitialDir = CardFolder();
    o.Filter = CardFilter;
    // FileMustExist makes the dialog return only names of files that exist; Open and Delete both
    // use it.
    o.DefaultExt = QStringLiteral("PRD");
    o.FileMustExist = true;
    return Dialogs().OpenFileName(o);
}

void TMainScreen::Open1Click() {
    if (!CheckSaveNeeded()) return;
    const std::optional<QString> chosen = RunOpenDialog(QStringLiteral("Open Business Card"));
    if (!chosen) return;
    // The filter also offers "All files", so the dialog can return a file of any kind; the
    // extension is checked afterwards.
    if (!HasCardExtension(*chosen)) {
        ShowInformation(QStringLiteral("Must be a PRD (Prindle) file"));
        return;
    }
    OpenBCFile(*chosen);
}

void TMainScreen::OpenBCFile(const QString& path) {
    // The file is read once into a panel of its own first: a file that is no card leaves the
    // open card, its name and its side file as they were.
    try {
        TComponent scratchOwner;
        // The trial panel is owned by scratchOwner, and both go away when the try block ends,
        // whether the load succeeded or threw.
        auto* scratch = new TCardPanel(&scratchOwner);
        scratch->LoadFromFile(path);
    } catch (const std::exception&) {
        ShowInformation(QStringLiteral("Unable to open ") + path +
                        QStringLiteral(". Possibly corrupted, possibly not a PRD file"));
        return;
    }
    IgnoreChanges = true;
    BusinessCardPanel->ClearCard();
    // Moves the selection handle to just past the panel's right edge (x = width + 1), keeping its
    // top and size.
    BusinessCardPanel->SelectionHandle->SetHandleBounds(
        BusinessCardPanel->Width() + 1, BusinessCardPanel->SelectionHandle->Top(),
        BusinessCardPanel->SelectionHandle->Width(), BusinessCardPanel->SelectionHandle->Height());
    BackgroundArtFile.clear();
    BusinessCardPanel->ClearColorPicture();
    try {
        BusinessCardPanel->hide();
        // Shows the panel again when the try block is left, whether LoadFromFile returned or
        // threw.
        struct ShowAgain {
            QWidget* w;
            ~ShowAgain() { w->show(); }
        } showAgain{BusinessCardPanel};
        BusinessCardPanel->LoadFromFile(path);
        // The name is set and the recent-files list updated only after LoadFromFile has succeeded.
        CurrentFileName = path;
        if (OnCardFileUsed) OnCardFileUsed(path);
        QFile side(SideFileOf(path));
        // The first line of the side file names the background picture. A missing or unreadable
        // side file leaves the background empty.
        if (side.exists() && side.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QStringList lines = QString::fromUtf8(side.readAll()).split(QLatin1Char('\n'));
            if (!lines.isEmpty()) BackgroundArtFile = lines.first().trimmed();
        }
        if (!BackgroundArtFile.isEmpty() && QFile::exists(BackgroundArtFile))
            BusinessCardPanel->LoadColorPicture(BackgroundArtFile);
        BusinessCardPanel->Invalidate();
    } catch (const std::exception&) {
        // Reached when the trial load worked but loading into the real panel or the side file
        // failed. The card is left empty and unnamed.
        BusinessCardPanel->ClearCard();
        CurrentFileName.clear();
        ShowInformation(QStringLiteral("Unable to open ") + path +
                        QStringLiteral(". Possibly corrupted, possibly not a PRD file"));
    }
    // The card is reset whichever way the load went: no changes, a fresh history starting at the
    // loaded card, and then the save controls and the title.
    SetChangesMade(false);
    ProcessMessages();
    StartFreshHistory();
    IgnoreChanges = false;
    Setbuttons();
    BusinessCardPanel->Invalidate();
}

void TMainScreen::mnuSaveClick() {
    // Objects are discarded before saving, so they never reach the file.
    BusinessCardPanel->DiscardStrayObjects();
    if (CurrentFileName.isEmpty()) {
        // Only a beep, because a card without a file is saved through Save As. Ctrl+S reaches Save
        // As directly in that state through saveAsKey_.
        Dialogs().Beep();
        return;
    }
    if (TrySave(CurrentFileName)) SetChangesMade(false);
}

QString TMainScreen::SuggestedCardName() {
    const QString folder = CardFolder();
    // A card that already has a file suggests its own file name, so Save As starts from that name.
    if (!CurrentFileName.isEmpty()) return QFileInfo(CurrentFileName).fileName();
    const QStringList existing = QDir(folder).entryList(QDir::Files);
    auto exists = [&existing](const QString& name) {
        for (const QString& e : existing)
            if (e.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // Tries 10001, 10002, ... and keeps digits two to five: 10001 gives BC0001.PRD. The comparison
    // ignores letter case, so an existing bc0001.prd also counts as taken. The first free name is
    // returned and remembered.
    for (int n = 10001; n < 100000; ++n) {
        const QString name = QStringLiteral("BC") + QString::number(n).mid(1, 4) + ".PRD";
        if (!exists(name)) return lastSuggestion_ = name;
    }
    // Reached only when no name in the range is free; the last name handed out is returned again.
    return lastSuggestion_;
}

// Returns whether the card was saved. CheckSaveNeeded uses this, so a cancelled dialog or a failed
// save stops the command that asked.
bool TMainScreen::mnuSaveAsClick() {
    BusinessCardPanel->DiscardStrayObjects();
    TFileDialogOptions o;
    o.InitialDir = CardFolder();
    o.FileName = SuggestedCardName();
    o.Filter = QStringLiteral("PRD File|*.PRD");
    o.DefaultExt = QStringLiteral("PRD");
    o.OverwritePrompt = true;
    bool saved = false;
    if (const std::optional<QString> chosen = Dialogs().SaveFileName(o)) {
        // The card takes the new name only once it is saved under it.
        saved = TrySave(*chosen);
        if (saved) {
            CurrentFileName = *chosen;
            SetChangesMade(false);
            if (OnCardFileUsed) OnCardFileUsed(*chosen);
        }
    }
    // Runs whether or not anything was saved, so the Save entry and the title always match
    // CurrentFileName.
    Setbuttons();
    return saved;
}

void TMainScreen::SaveBCFile(const QString& path) {
    // The card file is written first. If the side file fails afterwards, the exception still
    // reaches TrySave, and the history is not marked as saved.
    BusinessCardPanel->SaveToFile(path);
    const QString side = SideFileOf(path);
    if (!BackgroundArtFile.isEmpty()) {
        // QSaveFile writes to a temporary file and only replaces the side file on commit, so a
        // failed write leaves any old side file whole.
        QSaveFile f(side);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text) ||
            f.write((BackgroundArtFile + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
            throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(side));
    } else if (QFile::exists(side)) {
        // A card without a background has no side file; an old one is removed so its picture does
        // not return on the next open.
        QFile::remove(side);
    }
    // Marks the history as saved, so undoing back to this point later clears ChangesMade through
    // HistoryChanged.
    BusinessCardPanel->History().MarkSaved();
}

void TMainScreen::SavebuttonClick() {
    if (CurrentFileName.isEmpty())
        mnuSaveAsClick();
    else
        mnuSaveClick();
}

void TMainScreen::CancelbuttonClick() {
    // Cancel goes back to the file as saved. An unnamed card is simply cleared.
    if (!AskYesNo(QStringLiteral("Cancel all changes?"), QStringLiteral("CANCEL"))) return;
    BusinessCardPanel->ClearCard();
    BackgroundArtFile.clear();
    BusinessCardPanel->ClearColorPicture();
    // OpenBCFile reloads the card and its background from disk and resets the history itself.
    if (!CurrentFileName.isEmpty()) OpenBCFile(CurrentFileName);
    // This reset and SetChangesMade are what count for a card that has no file.
    StartFreshHistory();
    SetChangesMade(false);
    BusinessCardPanel->Invalidate();
}

void TMainScreen::Delete1Click() {
    const std::optional<QString> chosen = RunOpenDialog(QStringLiteral("Delete Business Card"));
    if (!chosen) return;
    if (!HasCardExtension(*chosen)) {
        ShowInformation(QStringLiteral("Must be a PRD (Prindle) file"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Delete ") + *chosen + QLatin1Char('?'), QStringLiteral("CONFIRM")))
        return;
    // Removes only the files on disk; the open card and the recent-files list stay as they are.
    QFile::remove(*chosen);
    if (QFile::exists(SideFileOf(*chosen))) QFile::remove(SideFileOf(*chosen));
}

void TMainScreen::RecentFileClick(QObject*, const QString& path) {
    // The list removes the clicked entry before calling here (RemoveOnClick is set in FormCreate).
    // A successful open puts the file back at the top through OnCardFileUsed.
    if (!CheckSaveNeeded()) return;
    if (QFile::exists(path))
        OpenBCFile(path);
    else
        ShowInformation(path + QStringLiteral(" no longer exists"));
}

// ---------------------------------------------------------------------------------------------
// Tools, grid, zoom, keys and the default font

void TMainScreen::PointerButtonClick() { BusinessCardPanel->SetPanelState(psPointing); }
void TMainScreen::DrawLabelButtonClick() { BusinessCardPanel->SetPanelState(psLabel); }
void TMainScreen::DrawMLTextButtonClick() { BusinessCardPanel->SetPanelState(psMultiLineLabel); }
void TMainScreen::DrawSymbolbuttonClick() { BusinessCardPanel->SetPanelState(psSymbolLabel); }
void TMainScreen::DrawRectangleButtonClick() { BusinessCardPanel->SetPanelState(psRectangle); }
void TMainScreen::DrawEllipsebuttonClick() { BusinessCardPanel->SetPanelState(psEllipse); }
void TMainScreen::DrawRoundRectButtonClick() {
    BusinessCardPanel->SetPanelState(psRoundRectangle);
}
void TMainScreen::DrawLinebuttonClick() { BusinessCardPanel->SetPanelState(psLine); }
void TMainScreen::DrawImageButtonClick() { BusinessCardPanel->SetPanelState(psImage); }
void TMainScreen::DrawSupershapeClick() { BusinessCardPanel->SetPanelState(psSuperShape); }

void TMainScreen::BusinessCardPanelDroppedObjectEvent(const TRect&) {
    // Both steps are needed: the handler resets the panel state, and setChecked moves the
    // toolbar's radio group, which does not call any handler.
    PointerButtonClick();
    Pointerbutton->setChecked(true);
}

void TMainScreen::ShowGridClick() { BusinessCardPanel->SetShowGrid(ShowGrid->isChecked()); }

void TMainScreen::SnapToGridClick() {
    BusinessCardPanel->SetSnapToGrid(SnapToGrid->isChecked());
}

// The zoom steps by 0.1 in extended precision and is kept as a single, so the levels are
// 1.0, 1.1f, 1.2f, 1.3000001, 1.4000001 and 1.5000001, and the limits compare against them.
void TMainScreen::Zoom(int direction) {
    // Zooming moves the card's objects. IgnoreChanges keeps that from counting as an edit, and the
    // selection is cleared first so no handles are left behind at the old scale.
    IgnoreChanges = true;
    BusinessCardPanel->ClearSelection();
    const long double z = BusinessCardPanel->ZoomFactor;
    // Each direction is checked with CanZoom before the step; UpdateZoomArrows then enables or
    // disables the arrows for the new level.
    if (direction > 0 && CanZoom(+1))
        BusinessCardPanel->SetZoom(static_cast<float>(z + 0.1L));
    else if (direction < 0 && CanZoom(-1))
        BusinessCardPanel->SetZoom(static_cast<float>(z - 0.1L));
    // Example: 1.1f times 100 is 110.0000024, which rounds to "110%".
    ZoomCaption->setText(
        QString::number(num::Round(static_cast<long double>(BusinessCardPanel->ZoomFactor) * 100)) +
        QLatin1Char('%'));
    UpdateZoomArrows();
    ProcessMessages();
    IgnoreChanges = false;
}

void TMainScreen::ZoomSpinnerUpClick() { Zoom(+1); }
void TMainScreen::ZoomSpinnerDownClick() { Zoom(-1); }

// Key is passed in and out. Setting it to 0 tells eventFilter that the window used the key, and
// eventFilter then consumes it.
void TMainScreen::FormKeyDown(int& Key, TShiftState Shift) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // The scroll keys are used up here, so a focused control does not scroll a page as well.
    switch (Key) {
    // Page Up, Page Down, Home and End scroll the card area one step, or to its top or bottom.
    // Every other key goes to the panel.
    case VK_PRIOR: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); Key = 0; break;
    case VK_NEXT: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); Key = 0; break;
    case VK_HOME: bar->triggerAction(QAbstractSlider::SliderToMinimum); Key = 0; break;
    case VK_END: bar->triggerAction(QAbstractSlider::SliderToMaximum); Key = 0; break;
    default: BusinessCardPanel->KeyDown(Key, Shift); break;
    }
}

void TMainScreen::FormKeyUp(int& Key, TShiftState) {
    // Keypad plus and minus zoom when they are released; ZoomKeyPressed lets them through on
    // press, even with Ctrl held.
    if (Key == VK_ADD) ZoomSpinnerUpClick();
    if (Key == VK_SUBTRACT) ZoomSpinnerDownClick();
}

void TMainScreen::mnuDefaultFontClick() {
    TFont font;
    // The dialog works on a copy, so a cancelled choice leaves the panel's font untouched.
    font.Assign(BusinessCardPanel->Font());
    if (Dialogs().ChooseFont(font)) BusinessCardPanel->Font().Assign(font);
    SetDefaultFontCaption();
    // Runs even after a cancelled choice, writing the unchanged values again.
    SavePreferences();
}

// ---------------------------------------------------------------------------------------------
// Commands that arrive with the card file, printing, background art, recent-files and pop-up
// help work. They are connected to their controls already.

void TMainScreen::SetBackgroundArtButtonClick() { mnuSetorChangeBackgroundArtClick(); }

void TMainScreen::mnuSetorChangeBackgroundArtClick() {
    const TUndoStep step(BusinessCardPanel, QStringLiteral("Background Art"));
    TLoadBackGround dialog(this);
    const QString folder = ProgramSubfolder(QStringLiteral("BG"));
    // The list starts in the BG folder of the program.
    dialog.FileListBox1->SetFileName(folder);
    CenterForm(&dialog);
    // The card's picture is chosen again; failing that, a picture of the same name that has
    // been moved into the picture folder.
    if (!BackgroundArtFile.isEmpty()) {
        if (QFileInfo(BackgroundArtFile).isFile()) {
            dialog.FileListBox1->SetFileName(BackgroundArtFile);
        } else {
            const QString name = QFileInfo(BackgroundArtFile).fileName();
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                if (f.compare(name, Qt::CaseInsensitive) == 0) {
                    dialog.FileListBox1->SetFileName(QDir(folder).filePath(f));
                    break;
                }
        }
    }
    // OK loads the chosen picture. NoneResult removes the background. Any other result leaves
    // everything as it was.
    const int result = Dialogs().ExecModal(dialog);
    if (result == mrOk) {
        const QString chosen = dialog.FileListBox1->FileName();
        // A picture that cannot be read leaves the card, its background and its file name as
        // they were, so a later save cannot name a picture the card never showed.
        try {
            BusinessCardPanel->LoadColorPicture(chosen);
        } catch (const std::exception& e) {
            ShowException(e);
            return;
        }
        BackgroundArtFile = chosen;
        BusinessCardPanel->Invalidate();
        // A new or removed background marks the card as changed directly, without waiting for the
        // panel to report a change.
        SetChangesMade(true);
    } else if (result == TLoadBackGround::NoneResult) {
        BackgroundArtFile.clear();
        BusinessCardPanel->ClearColorPicture();
        BusinessCardPanel->Invalidate();
        SetChangesMade(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Printing: print, preview, outline test, printer setup and fine tuning

void TMainScreen::mnuPrintClick() {
    // The flags are set before the dialogs so DoPrint sees a normal print run. Page setup or the
    // bottom-margin check can stop the command, and the margin check gets a callback to store its
    // choice in the preferences.
    PrintMode = true;
    OutlineTest = false;
    BusinessCardPanel->Previewing = false;
    if (!DoPageSetup(this, SelectedPositions, *PrinterReport1)) return;
    if (!CheckBottomMargin(this, *PrinterReport1, SelectedPositions, ShowBottomMarginWarning,
                           [this] { SavePreferences(); }))
        return;
    DoPrint();
}

void TMainScreen::PrintButtonClick() {
    mnuPrintClick();
}

void TMainScreen::mnuPreviewClick() {
    PrintMode = false;
    OutlineTest = false;
    BusinessCardPanel->Previewing = true;
    // Preview needs no page setup or margin check and goes straight to DoPrint.
    DoPrint();
}

void TMainScreen::PreviewbuttonClick() {
    mnuPreviewClick();
}

void TMainScreen::PrintOutlineTestPage1Click() {
    PrintMode = true;
    OutlineTest = true;
    // The dialog's copy count is the number of sheets.
    if (PrinterReport1->ShowPrintDialog()) DoPrint();
}

void TMainScreen::PrinterSetup1Click() {
    PrinterReport1->ShowPrinterSetupDialog();
}

void TMainScreen::PrinterFineTuning1Click() {
    // The dialog changes the four nudges through their addresses and saves the preferences through
    // the callback.
    DoPrinterFineTuning(
        this, {&TopMarginNudge, &LeftMarginNudge, &VerticalSpacingNudge, &HorizontalSpacingNudge},
        [this] { SavePreferences(); });
}

void TMainScreen::DoPrint() {
    // Printing lays the card out at zoom one and back: that moves objects, but changes nothing
    // the user made.
    struct KeepChangedState {
        // main is declared before ignoring, so it is already set when ignoring's initializer reads
        // IgnoreChanges from it. The destructor restores the flag however DoPrint is left.
        TMainScreen* main;
        bool ignoring = main->IgnoreChanges;
        ~KeepChangedState() { main->IgnoreChanges = ignoring; }
    } keep{this};
    IgnoreChanges = true;
    TLabelPrintRun run;
    run.CardPanel = BusinessCardPanel;
    run.MainReport = PrinterReport1;
    // The run gets a copy of the selected positions and of the nudges as they are now.
    run.SelectedPositions = SelectedPositions;
    // Each run takes the nudges as they are when it starts.
    run.Geometry = TSheetGeometry::FromNudges(TopMarginNudge, LeftMarginNudge, VerticalSpacingNudge,
                                              HorizontalSpacingNudge);
    run.BackgroundFile = BackgroundArtFile;
    run.PrintMode = PrintMode;
    run.OutlineTest = OutlineTest;
    run.Owner = this;
    run.CenterForm = [](QWidget* form) { CenterForm(form); };
    run.PreviewPlacement.Restore = [](QWidget* form) { RestorePlacement(form); };
    run.PreviewPlacement.Save = [](QWidget* form) { SavePlacement(form); };
    RunLabelPrinter(run);
}

// ---------------------------------------------------------------------------------------------
// The desktop: cards handed over from outside, the title, the usual keys and zoom gestures

void TMainScreen::OpenStartupCard() {
    // A card named on the command line comes instead of the most recent one.
    if (!StartupCard.isEmpty()) {
        // StartupCard is set in RunPrindle before the window is shown, so it is already there when
        // the first activation gets here.
        OpenHandedCard(StartupCard);
        return;
    }
    // The most recent card comes back; a first entry whose file is gone is left alone.
    if (MRUFileList->Count() > 0 && QFile::exists(MRUFileList->Items().first()))
        OpenBCFile(MRUFileList->Items().first());
}

void TMainScreen::OpenHandedCard(const QString& path) {
    // The checks run in order: unsaved changes first, then whether the file exists, then its
    // extension, and only then the load.
    if (!CheckSaveNeeded()) return;
    if (!QFileInfo(path).isFile()) {
        ShowInformation(path + QStringLiteral(" does not exist"));
        return;
    }
    if (!HasCardExtension(path)) {
        ShowInformation(QStringLiteral("Must be a PRD (Prindle) file"));
        return;
    }
    OpenBCFile(path);
}

void TMainScreen::CardHandedOver(const QString& path) {
    RestoreOrRaise();
    // A delay of 0 still runs the open from the event loop, after the hand-over callback has
    // returned.
    OpenWhenFree(path, 0);
}

void TMainScreen::OpenWhenFree(const QString& path, int delayMs) {
    // Never inside the hand-over itself, nor in the middle of a dialog, a menu, the start-up
    // or a load: the card waits until they are over.
    QTimer::singleShot(delayMs, this, [this, path] {
        // Tries again every 250 ms while start-up, a load or a zoom is running, or while a dialog
        // or a pop-up is open.
        if (IgnoreChanges || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            OpenWhenFree(path, 250);
        else
            OpenHandedCard(path);
    });
}

void TMainScreen::UpdateTitle() {
    // Examples: no changes and no file gives the program name alone; changes without a file give
    // "... - *Untitled"; a changed BC0001.PRD gives "... - *BC0001.PRD".
    QString name = CurrentFileName.isEmpty() ? QString() : QFileInfo(CurrentFileName).fileName();
    // Unsaved changes show the desktop way, as "*" before the card's name.
    if (ChangesMade) name = QLatin1Char('*') + (name.isEmpty() ? QStringLiteral("Untitled") : name);
    setWindowTitle(name.isEmpty() ? QStringLiteral("Prindle") : QStringLiteral("Prindle - ") + name);
}

void TMainScreen::BuildDesktopKeys() {
    const std::pair<QAction*, QKeySequence> commands[] = {
        {New1, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {mnuSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {mnuPrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [action, keys] : commands)
        action->setShortcut(keys);

    // Ctrl+S is "Save" while the card has a file; before that, when "Save" is disabled, it
    // names the card with Save As.
    saveAsKey_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(saveAsKey_, &QShortcut::activated, this, &TMainScreen::mnuSaveAsClick);
    // The second Ctrl+S is enabled exactly while Save is disabled, and follows every change of
    // Save's enabled state afterwards.
    saveAsKey_->setEnabled(!mnuSave->isEnabled());
    connect(mnuSave, &QAction::enabledChanged, saveAsKey_,
            [this](bool saveEnabled) { saveAsKey_->setEnabled(!saveEnabled); });

    auto* selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    // Ctrl+A selects every object on the card.
    connect(selectAll, &QShortcut::activated, this, [this] { BusinessCardPanel->SelectAll(); });
    // Sets the first enabled state of the zoom arrows.
    UpdateZoomArrows();
}

bool TMainScreen::ZoomKeyPressed(const QKeyEvent& e) {
    // Only Ctrl combinations zoom here; returning true makes eventFilter consume the key press.
    if (!e.modifiers().testFlag(Qt::ControlModifier)) return false;
    // The keypad's plus and minus zoom on their own when released (FormKeyUp), Ctrl or not.
    const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    switch (e.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the plus key, without Shift
        if (keypad) return false;
        Zoom(+1);
        return true;
    case Qt::Key_Minus:
        if (keypad) return false;
        Zoom(-1);
        return true;
    case Qt::Key_0:
        ZoomToActualSize();
        return true;
    default:
        return false;
    }
}

bool TMainScreen::CanZoom(int direction) const {
    const long double z = BusinessCardPanel->ZoomFactor;
    // At 1.5000001 the up test (z <= 1.5) fails, so that is the top level. At 1.1f (1.10000002)
    // the down test (z >= 1.1) still passes, and at 1.0 it fails.
    return direction > 0 ? z <= 1.5L : z >= 1.1L;
}

void TMainScreen::UpdateZoomArrows() {
    // An arrow that cannot zoom any further is disabled.
    ZoomSpinner->UpButton()->setEnabled(CanZoom(+1));
    ZoomSpinner->DownButton()->setEnabled(CanZoom(-1));
}

void TMainScreen::ZoomToActualSize() {
    // Down through the levels the zoom buttons step through, to 100 %.
    float before = 0;
    // Example: from 1.3000001 it steps to 1.2, then 1.1, then 1.0, where the loop ends. The
    // "before" comparison also ends it if a step leaves the factor unchanged.
    while (BusinessCardPanel->ZoomFactor > 1.0f && BusinessCardPanel->ZoomFactor != before) {
        before = BusinessCardPanel->ZoomFactor;
        Zoom(-1);
    }
}

bool TMainScreen::WheelZoom(QObject* watched, QWheelEvent& e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !e.modifiers().testFlag(Qt::ControlModifier) ||
        (w != ScrollBox1 && !ScrollBox1->isAncestorOf(w)))
        return false;
    // One notch is 120; the finer steps of touch pads add up to notches.
    wheelAngle_ += e.angleDelta().y();
    for (; wheelAngle_ >= 120; wheelAngle_ -= 120)
        Zoom(+1);
    for (; wheelAngle_ <= -120; wheelAngle_ += 120)
        Zoom(-1);
    // Any Ctrl+wheel over the card area is consumed, even one too small to reach a notch, so the
    // area does not scroll meanwhile.
    return true;
}

// ---------------------------------------------------------------------------------------------
// The application and the program entry

void ShowException(const std::exception& e) {
    // Shows the exception's message as an error box titled with the program name.
    Dialogs().ShowMessage(ExceptionMessage(e), QStringLiteral("Prindle"), TMessageKind::Error);
}

TPrindleApplication::TPrindleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TPrindleApplication::notify(QObject* receiver, QEvent* event) {
    // Every event delivery goes through DeliverShowingExceptions. Qt does not support exceptions
    // passing through its event loop, so a handler's exception has to be dealt with here.
    return DeliverShowingExceptions([&] { return QApplication::notify(receiver, event); });
}

namespace {

// The card named on the command line, as a full path (empty when none); nullopt after a usage
// error or --help/--version, which have been answered.
std::optional<QString> CardOnCommandLine(const QStringList& arguments, int& exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prindle, the business card designer."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("card"),
                                 QStringLiteral("A card file (.PRD) to open."),
                                 QStringLiteral("[CARD.PRD]"));
    // showHelp and showVersion print their text and end the process, so a successful --help or
    // --version never comes back from these calls.
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parsed && parser.isSet(QStringLiteral("version"))) parser.showVersion();
    const QStringList cards = parser.positionalArguments();
    if (!parsed || cards.size() > 1) {
        // A parse error, or more than one card, prints the reason followed by the usage text to
        // stderr, and the program ends with exit code 2.
        std::fprintf(stderr, "%s\n%s",
                     qPrintable(parsed ? QStringLiteral("Prindle opens one card at a time.")
                                       : parser.errorText()),
                     qPrintable(parser.helpText()));
        exitCode = 2;
        return std::nullopt;
    }
    if (cards.isEmpty()) return QString();
    // File managers may hand over a URL instead of a path.
    const QUrl url(cards.first());
    // A file URL becomes its local path; anything else is taken as a path. A relative path is made
    // absolute against the current directory.
    const QString path = url.isLocalFile() ? url.toLocalFile() : cards.first();
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

int RunPrindle(int argc, char** argv) {
    TPrindleApplication app(argc, argv);
    // The name and version are set before the command line is parsed, so --help and --version can
    // show them.
    QCoreApplication::setApplicationName(QStringLiteral("Prindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PRINDLE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("prindle"));

    int usageExit = 0;
    const std::optional<QString> card = CardOnCommandLine(app.arguments(), usageExit);
    // Help, version and usage errors end here, before the single-instance check, so they never
    // hand anything to a running copy.
    if (!card) return usageExit;

    // A second start hands over to the running program (with its card, if any) and ends.
    TSingleInstance guard(TSingleInstance::KeyForThisProgram());
    // When another copy already runs, this start hands its card over and ends with code 0.
    if (!guard.Claim(3000, *card)) return 0;

    // The hourglass stays on until the window is built here; FormActivate sets the default cursor
    // again after its start-up work.
    Screen::SetCursor(crHourGlass);
    AddApplicationFonts();
    InstallPopUpHelp();
    InstallHelpKey();
    // The installed icon where there is one; the logo from a build tree.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("prindle"),
                                                 QIcon(QStringLiteral(":/resources/logo.png"))));

    TMainScreen mainScreen;
    // Set before show(), because the first showing or activation opens it through FormActivate and
    // OpenStartupCard.
    mainScreen.StartupCard = *card;
    guard.OnShowRequest = [&mainScreen] { mainScreen.RestoreOrRaise(); };
    // A card handed over by a later start is opened through CardHandedOver, which first brings
    // this window forward.
    guard.OnOpenRequest = [&mainScreen](const QString& file) { mainScreen.CardHandedOver(file); };
    Screen::SetCursor(crDefault);
    mainScreen.show();
    return app.exec();
}
