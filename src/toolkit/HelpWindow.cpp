// THelpWindow: a QTextBrowser in a window of its own.
#include "toolkit/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QShortcut>
#include <QWindow>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Prindle Help"));
    // Help stays open beside the program but never keeps it running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(560, 480);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

bool THelpWindow::event(QEvent* e) {
    // Help is read beside the dialog it explains: a modal dialog that would block this window
    // becomes its transient parent instead, which keeps it usable.
    if (e->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &THelpWindow::Unblock, Qt::QueuedConnection);
    return QWidget::event(e);
}

void THelpWindow::Unblock() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == this || !windowHandle() || !modal->windowHandle()) return;
    windowHandle()->setTransientParent(modal->windowHandle());
}

THelpWindow* THelpWindow::Of(QWidget* owner) {
    if (owner)
        if (auto* existing = owner->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
    // Without an owner the window deletes itself when closed.
    auto* window = new THelpWindow(owner);
    if (!owner) window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

QString THelpWindow::PageOf(int context) {
    return QStringLiteral(":/help/%1.html").arg(context);
}

QString THelpWindow::ContentsPage() {
    return QStringLiteral(":/help/index.html");
}

void THelpWindow::ShowContext(int context) {
    const QString page = PageOf(context);
    if (QFile::exists(page)) {
        QUrl url(QStringLiteral("qrc") + page);
        url.setFragment(QString::number(context));
        browser_->setSource(url);
    } else {
        browser_->setHtml(QStringLiteral("<h2>Help topic not found</h2>"
                                         "<p>There is no help page for topic %1.</p>"
                                         "<p><a href=\"qrc:/help/index.html\">Contents</a></p>")
                              .arg(context));
    }
    Present();
}

void THelpWindow::ShowContents() {
    browser_->setSource(QUrl(QStringLiteral("qrc") + ContentsPage()));
    Present();
}

void THelpWindow::Present() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    Unblock();
    raise();
    activateWindow();
}
