// Desktop acceptance tests: the real prindle program on a real X server (Xvfb) with a real window
// manager (openbox), driven through the X server's input (XTest) and checked by what a user sees
// (screenshots, windows, menus) and keeps (card files, PRD.INI, printed PDFs).
//
// Each test gets a desktop of its own: its own X server, window manager, session bus, program
// folder and temporary folder, so tests run in parallel without seeing each other's windows.
#pragma once

#include "toolkit/Colors.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

struct _XDisplay;

// Accessibility roles of the program's controls, for FindControls and ClickControl.
inline const QString Button = QStringLiteral("push button");
inline const QString Tool = QStringLiteral("check box"); // the tool bar's tools
inline const QString MenuItem = QStringLiteral("menu item");
inline const QString ListItem = QStringLiteral("list item");
inline const QString Combo = QStringLiteral("combo box");

// A top-level window as the X server knows it.
struct TXWindow {
    unsigned long Id = 0;
    QString Title;
    QRect Frame; // the client area on the screen
    bool OverrideRedirect = false;
    bool Visible = false;
    bool IsPopupMenu = false;
};

// A control found through the accessibility tree.
struct TAccessible {
    QString Role;
    QString Name;
    QRect Extents; // on the screen
    bool Showing = false;
};

class AcceptanceTest : public ::testing::Test {
protected:
    AcceptanceTest();
    ~AcceptanceTest() override;
    void SetUp() override;
    void TearDown() override;

    // --- the program ---
    // The program folder of this test: PRD.INI, saved/, Clipbrd.tmp live here.
    QString Folder() const;
    // A temporary folder for the test's own files (cards to open, PDFs to print to).
    QString WorkFolder() const;
    // Starts prindle (a copy in the program folder) and waits for its main window to be shown.
    void StartPrindle(const QStringList& arguments = {});
    // Starts prindle without waiting for anything.
    void LaunchPrindle(const QStringList& arguments = {});
    // Runs a later start of the same program (as a user starting it again would) and waits for
    // it to end; its exit code, or -1 when it did not end within timeoutMs.
    int RunAnotherPrindle(const QStringList& arguments, int timeoutMs = 15000);
    // From now on the program starts as an installed one: from PREFIX/bin beside
    // PREFIX/share/prindle, with PRD.INI and its folders in the home folder. Returns PREFIX/bin.
    QString UseInstalledLayout();
    // The home folder of this test's user ($HOME).
    QString HomeFolder() const;
    bool PrindleRunning() const;
    // The processor time the program has used so far, in seconds (-1 when it is not running).
    double PrindleCpuSeconds() const;
    // Waits for the program to end, at most timeoutMs; true when it ended.
    bool WaitForExit(int timeoutMs = 10000);
    int ExitCode() const;
    // The program's standard error so far (exceptions, warnings).
    QString ProgramOutput();

    // --- windows ---
    std::vector<TXWindow> Windows();
    std::optional<TXWindow> FindWindow(const QString& titlePrefix);
    // Waits until a window whose title starts with the prefix is shown; fails the test if not.
    TXWindow WaitForWindow(const QString& titlePrefix, int timeoutMs = 10000);
    // Waits until no window with that title is shown.
    bool WaitForWindowGone(const QString& titlePrefix, int timeoutMs = 10000);
    QString ActiveWindowTitle();
    // Shows a window of another program (a plain X window with this title) and waits until it
    // is the active one; it goes with the desktop.
    void ShowOtherProgramsWindow(const QString& title);
    TXWindow MainWindow();
    // The pop-up menus on the screen now.
    std::vector<TXWindow> PopupMenus();
    // Waits until exactly `count` pop-up menus are shown and stay so for a moment.
    std::vector<TXWindow> WaitForPopupMenus(int count, int timeoutMs = 5000);

    // --- input, through the X server ---
    void MoveTo(QPoint screen);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(QPoint screen, int button = 1);
    void RightClick(QPoint screen) { Click(screen, 3); }
    void DoubleClick(QPoint screen);
    // Press, move in steps, release, as a hand does.
    void Drag(QPoint from, QPoint to, int button = 1);
    // A key combination in xdotool's words: "ctrl+s", "Return", "KP_Add", "shift+Right".
    void Key(const QString& combination);
    void KeyDown(const QString& key);
    void KeyUp(const QString& key);
    // Types text as key presses (characters of the keyboard map, any letter case).
    void Type(const QString& text);
    // Lets the program react: waits until the screen has not changed for a moment.
    void Settle(int quietMs = 150, int timeoutMs = 3000);

    // --- sight ---
    QImage Screenshot();
    TColor ScreenPixel(QPoint screen);
    // Waits until `predicate` holds, taking the program's events in between; false on timeout.
    bool WaitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

    // --- the card ---
    // The card panel on the screen, found by its look: the white card with its outline inside
    // the gray card area of the main window.
    QRect CardRect();
    // A point of the card, in card pixels from its top-left corner, on the screen.
    QPoint CardPoint(int x, int y);

    // --- controls, through the accessibility tree ---
    // Controls of the program's windows that match role (empty: any) and name (exactly).
    std::vector<TAccessible> FindControls(const QString& role, const QString& name);
    // Waits for one showing control and returns it; fails the test if none shows.
    TAccessible WaitForControl(const QString& role, const QString& name, int timeoutMs = 5000);
    // The texts of the labels showing now (message texts among them).
    QStringList ShownLabels();
    // Clicks the middle of a showing control.
    void ClickControl(const QString& role, const QString& name);
    // Clicks the window manager's close box of a window.
    void ClickCloseBox(const TXWindow& window);
    // Opens a menu of the main window's menu bar and clicks one of its entries.
    void ChooseMenu(const QString& menu, const QString& entry);
    // Draws a text box with the text tool between two card points and types its text into the
    // dialog the tool opens, in place of the text offered there (wrap in
    // ASSERT_NO_FATAL_FAILURE: the dialog must close).
    void AddTextWithTool(QPoint from, QPoint to, const QString& text);
    // Clicks entry `index` (from 0, separators not counted) of the one pop-up menu on the
    // screen. Pop-up menus are no part of the accessibility tree, so their entries are found by
    // their look: rows of text between separator lines.
    void ClickPopupEntry(int index);

    // --- files ---
    QByteArray ReadFile(const QString& path);
    QString IniText();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One object of a card file, read back through the program's own card reader.
struct TCardObject {
    QString ClassName;
    QString Name;
    QRect Bounds;
    QVariantMap Properties; // published properties by name
};
// The objects of a card file, back to front; fails the test when it cannot be read.
std::vector<TCardObject> LoadCard(const QString& path);

// Rasterises page `page` (1-based) of a PDF at `dpi` with pdftoppm.
QImage RasterisePdf(const QString& pdf, int page, int dpi);
// Number of pages of a PDF (pdfinfo), 0 when it cannot be read.
int PdfPageCount(const QString& pdf);
// True when the two colours differ by at most `tolerance` in each channel.
bool ColorNear(TColor a, TColor b, int tolerance = 16);
