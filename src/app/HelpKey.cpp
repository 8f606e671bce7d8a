// The program-wide F1 key.
#include "app/HelpKey.h"

#include "app/Shared.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // An open menu keeps its keys.
        if (QApplication::activePopupWidget()) return false;
        QWidget* front = QApplication::activeModalWidget();
        if (!front) front = QApplication::activeWindow();
        if (!front) return false;
        // Used up at once, so the key does not travel on to the parents of the focused control.
        if (!key->isAutoRepeat()) ShowHelpFor(front);
        return true;
    }
};

} // namespace

void ShowHelpFor(QWidget* window) {
    // Every window with help of its own has a "Helpbutton" that opens its topic.
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("Helpbutton")))
        if (button->window() == window && button->isVisibleTo(window) && button->isEnabled()) {
            button->click();
            return;
        }
    ShowHelpContents();
}

void InstallHelpKey() {
    static THelpKeyFilter* filter = nullptr;
    if (filter) return;
    filter = new THelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}
