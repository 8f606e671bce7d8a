// The multi-line text editor hands back exactly the lines it was given unless the user edits
// them: a text longer than the typing limit, a final empty line, non-breaking blanks.
#include "ObjectsTestSupport.h"
#include "objects/Gmlted.h"
#include "objects/Gpmlabel.h"
#include "toolkit/Menus.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test here can queue modalAnswers on dialogs: lambdas that receive the opened editor and
// return its result.
class MultiLineEditor : public ObjectsFixture {
protected:
    ScriptedDialogs dialogs;
};

TEST_F(MultiLineEditor, OkWithoutAnEditKeepsTheLinesAsTheyWere) {
    const QStringList cases[] = {
        {QString(100, 'a'), QString(100, 'b'), QString(98, 'c')}, // 300 characters
        {QString(300, 'x')},
        {"Hello", ""},
        {"", ""},
        {""},
        {QStringLiteral("Caf\u00E9\u00A0Noir"), "\ttabbed  "},
    };
    auto* o = Place(new TGMultiLineLabel(form.get()), 10, 10, 190, 60);
    for (const QStringList& items : cases) {
        o->SetItems(items);
        // Stays at -1 if the editor never opens, which makes the length check below fail.
        int shownLength = -1;
        dialogs.modalAnswers.push_back([&shownLength](QDialog& d) {
            auto& editor = dynamic_cast<TMultiLineTextEditor&>(d);
            shownLength = static_cast<int>(editor.Memo->toPlainText().size());
            editor.OKButton->click();
            return editor.result();
        });
        FindMenuAction(o->ObjectMenu, "Text")->trigger();
        EXPECT_EQ(o->Items(), items);
        // The memo holds the lines joined by newlines, plus one more character when the last line
        // is empty: {"Hello", ""} joins to 6 characters and shows 7, and {""} joins to 0
        // characters and shows 1.
        EXPECT_EQ(shownLength, items.join('\n').size() + (items.last().isEmpty() ? 1 : 0));
    }
}

// 300 characters is over the 254-character typing limit. Typing at the end is refused, and 100
// backspaces leave 200 characters. Of 60 typed z only 54 are kept, since 200 + 54 = 254.
TEST_F(MultiLineEditor, ALongTextMayShrinkButNotGrowAndThenFillsUpToTheLimit) {
    TMultiLineTextEditor editor(panel->window());
    editor.SetLines({QString(300, 'x')});
    editor.Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.Memo, "y");
    EXPECT_EQ(editor.Lines(), QStringList{QString(300, 'x')}) << "typing is refused";
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(editor.Memo, Qt::Key_Backspace);
    EXPECT_EQ(editor.Memo->toPlainText().size(), 200);
    QTest::keyClicks(editor.Memo, QString(60, 'z'));
    EXPECT_EQ(editor.Lines(), QStringList{QString(200, 'x') + QString(54, 'z')})
        << "once shorter, the limit holds again";
}

} // namespace
