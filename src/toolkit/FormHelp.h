// Helpers every dialog shares: centring over the main window and "What's this?" pop-up help.
#pragma once

#include <QPointer>
#include <functional>

class QMenu;
class QWidget;

// Puts the form's left edge at the owner's left + (owner width - form width) div 2, and its top
// likewise; without an owner window the form stays where it is.
void CenterOverWindow(QWidget* form, QWidget* owner);

// The form's "What's this?" menu: every child control that has a what's-this text gets it on
// the right mouse button, and its entry shows that control's text.
QMenu* CreateWhatsThisMenu(QWidget* form);
// Shows the what's-this text of a control, or of the nearest parent that has one.
void ShowWhatsThisFor(QWidget* control);
// Help mode: the pointer becomes a question mark and the next click shows that control's text.
// Without a form, the active window's.
void StartWhatsThisMode(QWidget* form = nullptr);
// The program's own pop-up help takes over both, once at start-up; until then (and in tests of
// the lower layers) Qt's what's-this shows the texts.
void InstallFormHelpHooks(std::function<void(QWidget* control)> showFor,
                          std::function<void(QWidget* form)> startMode);
