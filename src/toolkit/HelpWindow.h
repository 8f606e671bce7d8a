// THelpWindow: the help viewer, a browser over the HTML pages compiled into the program.
//
// Each help context has one page, ":/help/<context>.html", that holds an anchor named after
// the context; the contents page is ":/help/index.html". Adding a topic means adding its page
// to help/ and help/help.qrc and linking it from the contents page.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // The help window of an owner window, created on first use and freed with the owner.
    static THelpWindow* Of(QWidget* owner);

    // Shows the page of a help context; a context without a page shows a note that links to
    // the contents.
    void ShowContext(int context);
    void ShowContents();

    QTextBrowser* Browser() const { return browser_; }

    static QString PageOf(int context);
    static QString ContentsPage();

protected:
    bool event(QEvent* e) override;

private:
    explicit THelpWindow(QWidget* owner);
    void Present();
    // Takes the active modal dialog as transient parent, so that it does not block this window.
    void Unblock();

    QTextBrowser* browser_;
};
