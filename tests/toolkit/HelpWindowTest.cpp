// THelpWindow: context pages, the contents page and links between the compiled-in pages.
#include "toolkit/HelpWindow.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <gtest/gtest.h>

// Of gives one help window per owner widget, so a second call returns the same pointer. A context
// opens the page named after it, at the anchor of the same number.
TEST(HelpWindow, ContextOpensItsPageAtItsAnchorInOneWindowPerOwner) {
    QWidget owner;
    THelpWindow* help = THelpWindow::Of(&owner);
    help->ShowContext(2016);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser()->source(), QUrl("qrc:/help/2016.html#2016"));
    const QString text = help->Browser()->toPlainText();
    EXPECT_TRUE(text.contains("Selection tool"));
    EXPECT_TRUE(text.contains("Printer Fine Tuning"));

    EXPECT_EQ(THelpWindow::Of(&owner), help);
    help->showMinimized();
    THelpWindow::Of(&owner)->ShowContents();
    // ShowContents also brings a minimized window back.
    EXPECT_FALSE(help->isMinimized());
    EXPECT_EQ(help->Browser()->source(), QUrl("qrc:/help/index.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("The main window"));
}

// A context with no page gets a page saying so, with a link back to the contents page.
TEST(HelpWindow, ContextWithoutPageSaysSoAndLinksTheContents) {
    QWidget owner;
    THelpWindow* help = THelpWindow::Of(&owner);
    help->ShowContext(9999);
    EXPECT_TRUE(help->Browser()->toPlainText().contains("There is no help page for topic 9999."));
    EXPECT_TRUE(help->Browser()->toHtml().contains("qrc:/help/index.html"));
}

TEST(HelpWindow, EveryPageIsListedInTheContentsAndEveryLinkResolves) {
    QFile index(":/help/index.html");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(index.readAll());
    // The path capture excludes '#', ':' and quotes. Links with a scheme such as qrc: or http: are
    // skipped, and any fragment is dropped before the file check.
    const QRegularExpression href(R"re(href="([^"#:]+)(#[^"]*)?")re");
    QDirIterator it(":/help", {"*.html"});
    int pages = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.section('/', -1);
        if (name == "index.html") continue;
        ++pages;
        // The text before the first dot names the context, so "2016.html" gives 2016. A name that
        // is not a number gives 0 and fails the assert below.
        const int context = name.section('.', 0, 0).toInt();
        ASSERT_GT(context, 0) << name.toStdString() << " is not named after a help context";
        EXPECT_EQ(THelpWindow::PageOf(context), path);
        EXPECT_TRUE(contents.contains("href=\"" + name + "\"")) << name.toStdString();
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\">").arg(context)))
            << name.toStdString() << " has no anchor for its context";
        // Every relative link on every page must name a file present under :/help.
        for (const auto& m : href.globalMatch(html))
            EXPECT_TRUE(QFile::exists(":/help/" + m.captured(1)))
                << name.toStdString() << " links to missing " << m.captured(1).toStdString();
    }
    EXPECT_GE(pages, 1);
}
