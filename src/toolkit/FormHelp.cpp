// Dialog helpers: centring and "What's this?" pop-up help on Qt's what's-this texts.
#include "toolkit/FormHelp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWhatsThis>
#include <QWidget>
#include <memory>

namespace {
// Function-local statics hold the installed hooks; while one is empty, ShowWhatsThisFor or
// StartWhatsThisMode falls back to Qt's own what's-this behaviour.
std::function<void(QWidget*)>& ShowForHook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}
std::function<void(QWidget*)>& StartModeHook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}
} // namespace

// Passing empty functions brings back Qt's behaviour.
void InstallFormHelpHooks(std::function<void(QWidget*)> showFor,
                          std::function<void(QWidget*)> startMode) {
    ShowForHook() = std::move(showFor);
    StartModeHook() = std::move(startMode);
}

void CenterOverWindow(QWidget* form, QWidget* owner) {
    // An owner frame at x 100 and 800 wide with a 560-wide form puts the form at x 100 + (800 -
    // 560) / 2 = 220.
    if (!form || !owner) return;
    const QRect o = owner->frameGeometry();
    form->move(o.left() + (o.width() - form->width()) / 2,
               o.top() + (o.height() - form->height()) / 2);
}

QMenu* CreateWhatsThisMenu(QWidget* form) {
    auto* menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("WhatsThisMenu"));
    QAction* whatsThis = menu->addAction(QStringLiteral("What's this?"));
    whatsThis->setObjectName(QStringLiteral("Whatsthis"));
    // The control the menu was opened on.
    auto popupComponent = std::make_shared<QPointer<QWidget>>();
    QObject::connect(whatsThis, &QAction::triggered, menu,
                     [popupComponent] { ShowWhatsThisFor(popupComponent->data()); });
    // Only children present at this call are wired; widgets added later get no menu.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // A button with a picture only is known to screen readers by its hint.
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && b->text().isEmpty() && b->accessibleName().isEmpty() && !b->toolTip().isEmpty())
            b->setAccessibleName(b->toolTip());
        if (w->whatsThis().isEmpty()) continue;
        // CustomContextMenu replaces the control's default context menu with this one.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, w, popupComponent](const QPoint& pos) {
                             *popupComponent = w;
                             menu->popup(w->mapToGlobal(pos));
                         });
    }
    return menu;
}

void ShowWhatsThisFor(QWidget* control) {
    if (ShowForHook()) {
        ShowForHook()(control);
        return;
    }
    // Walks up to the first widget with what's-this text, stopping at the window; a null control
    // shows nothing.
    for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->whatsThis().isEmpty()) continue;
        // The text is shown at the widget's left edge, halfway down.
        QWhatsThis::showText(w->mapToGlobal(QPoint(0, w->height() / 2)), w->whatsThis(), w);
        return;
    }
}

void StartWhatsThisMode(QWidget* form) {
    if (StartModeHook()) {
        // A null form is resolved in order from the active modal widget, the active window, then
        // the focus widget's window; the hook may still get null.
        if (!form) form = QApplication::activeModalWidget();
        if (!form) form = QApplication::activeWindow();
        if (!form && QApplication::focusWidget()) form = QApplication::focusWidget()->window();
        StartModeHook()(form);
        return;
    }
    QWhatsThis::enterWhatsThisMode();
}
