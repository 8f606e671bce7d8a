// The shell's shared routines.
#include "app/Shared.h"

#include "toolkit/Dialogs.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/IniFiles.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// 0, or any value that is not positive, means no override, and PixelsPerInch returns the real
// screen value.
int pixelsPerInchOverride = 0;
// A QPointer becomes null once the widget is destroyed, so after the main window is gone
// MainForm() returns null rather than a dangling pointer.
QPointer<QWidget> mainForm;

// Only the primary screen is used. Without one (no display attached), an 800x600 rectangle stands
// in so the placement arithmetic still has bounds.
QRect ScreenRect() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 800, 600);
}
} // namespace

QString IniFileName() {
    return ProgramFolder() + QStringLiteral("PRD.INI");
}

int AskYesNoCancel(const QString& text, const QString& caption) {
    return Dialogs().AskYesNoCancel(text, caption);
}

bool AskYesNo(const QString& text, const QString& caption) {
    return Dialogs().AskYesNo(text, caption);
}

void ShowInformation(const QString& text) {
    Dialogs().ShowMessage(text, QStringLiteral("Information"), TMessageKind::Information);
}

void ShowHelpTopic(int context) {
    THelpWindow::Of(MainForm())->ShowContext(context);
}

void ShowHelpContents() {
    THelpWindow::Of(MainForm())->ShowContents();
}

int PixelsPerInch() {
    return pixelsPerInchOverride > 0 ? pixelsPerInchOverride : ScreenPixelsPerInch();
}

void SetPixelsPerInchOverride(int pixelsPerInch) {
    pixelsPerInchOverride = pixelsPerInch;
}

QWidget* MainForm() {
    return mainForm;
}

void SetMainForm(QWidget* form) {
    mainForm = form;
}

QString PlacementSection(const QWidget* form) {
    QString section =
        QString::fromLatin1(form->metaObject()->className()) + QStringLiteral("_Placement");
    // Placements stored at different screen scales stay apart. For example, TMainScreen at 120
    // pixels per inch uses "TMainScreen_Placement120", while at 96 or below it uses
    // "TMainScreen_Placement".
    if (PixelsPerInch() > 96) section += QString::number(PixelsPerInch());
    return section;
}

void SavePlacement(QWidget* form) {
    TIniFile ini(IniFileName());
    const QString section = PlacementSection(form);
    // The restored rectangle, also while the window is maximized or minimized.
    const QRect r =
        form->isMaximized() || form->isMinimized() ? form->normalGeometry() : form->geometry();
    ini.WriteInteger(section, QStringLiteral("Left"), r.x());
    ini.WriteInteger(section, QStringLiteral("Top"), r.y());
    // Right and Bottom are stored as left plus width and top plus height. For example, x 100 and
    // width 640 give Right 740, and RestorePlacement subtracts them back.
    ini.WriteInteger(section, QStringLiteral("Right"), r.x() + r.width());
    ini.WriteInteger(section, QStringLiteral("Bottom"), r.y() + r.height());
    ini.WriteBool(section, QStringLiteral("Maximized"), form->isMaximized());
}

void RestorePlacement(QWidget* form) {
    const TIniFile ini(IniFileName());
    const QString section = PlacementSection(form);
    // Window coordinates are 16-bit on the screen; beyond that the sums below would overflow.
    auto coordinate = [&](const char* key) {
        // A missing key reads as 0. Clamping keeps the sums and differences below within int.
        return std::clamp(ini.ReadInteger(section, QLatin1String(key), 0), -32768, 32767);
    };
    int left = coordinate("Left");
    int top = coordinate("Top");
    int right = coordinate("Right");
    int bottom = coordinate("Bottom");
    // When the key is missing, the form keeps whatever maximized state it has now.
    const bool maximized = ini.ReadBool(section, QStringLiteral("Maximized"), form->isMaximized());
    // A Bottom of 0 counts as no stored placement, which is what a missing section reads as, and
    // the form is centred instead.
    if (bottom == 0) {
        CenterForm(form);
    } else {
        // Pull a window that would hang over the right or bottom edge back onto the screen,
        // keeping its size.
        const QRect screen = ScreenRect();
        // No window is larger than the screen it is shown on (its pixels are kept in memory).
        right = left + std::min(right - left, screen.width());
        bottom = top + std::min(bottom - top, screen.height());
        if (screen.width() < right) {
            // For example, on a 1024-wide screen, Left 900 and Right 1500 keep their width of 600:
            // left becomes 424 and right becomes 1024.
            left -= right - screen.width();
            right = screen.width();
        }
        if (screen.height() < bottom) {
            top -= bottom - screen.height();
            bottom = screen.height();
        }
        form->setGeometry(left, top, right - left, bottom - top);
    }
    // Maximizing comes after setGeometry, so the rectangle just set is the one the window returns
    // to when it is restored.
    if (maximized) form->setWindowState(form->windowState() | Qt::WindowMaximized);
    // Writes the pulled-in rectangle, or the centred one, straight back, so the INI file matches
    // what is shown.
    SavePlacement(form);
}

void CenterForm(QWidget* form) {
    const QWidget* main = MainForm();
    const QSize size = form->frameGeometry().size();
    // The class name is compared in upper case. The main window itself, any form shown while no
    // main window is set, and any form over a maximized main window are all centred on the screen.
    const bool onScreen = QString::fromLatin1(form->metaObject()->className()).toUpper() ==
                              QStringLiteral("TMAINSCREEN") ||
                          !main || main->isMaximized();
    if (onScreen) {
        const QRect screen = ScreenRect();
        // For example, a 400x300 form on a 1920x1080 screen moves to (760, 390).
        form->move((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    } else {
        const QRect m = main->frameGeometry();
        form->move(m.x() + (m.width() - size.width()) / 2,
                   m.y() + (m.height() - size.height()) / 2);
    }
    const Qt::WindowFlags flags = form->windowFlags();
    // A form that has a maximize button but lacks the system-menu hint gets that hint added.
    if ((flags & Qt::WindowMaximizeButtonHint) && !(flags & Qt::WindowSystemMenuHint)) {
        const bool visible = form->isVisible();
        form->setWindowFlags(flags | Qt::WindowSystemMenuHint);
        if (visible) form->show(); // changing the flags hides a window
    }
}
