// The text dialog and the 3-D effects dialog, driven through the label's menu.
#include "ObjectsTestSupport.h"
#include "objects/ColDrop.h"
#include "objects/Gf3d.h"
#include "objects/Ggettext.h"
#include "objects/Gplabel.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Menus.h"

#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

namespace {

// A user's pick from a drop-down list.
void Pick(QComboBox* list, int index) {
    // Setting the index alone does not emit activated, which Qt raises only for a user's choice,
    // so it is emitted by hand to reach whatever listens for a pick.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Collects the text of every entry in order, so a whole list can be checked against one
// QStringList; an empty combo gives an empty list.
QStringList ItemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Places one TGPLabel on the fixture's form at 20, 30 with a 142 by 33 box, and answers each modal
// dialog the label opens from a scripted queue.
class LabelDialogs : public ObjectsFixture {
protected:
    void SetUp() override {
        ObjectsFixture::SetUp();
        label = Place(new TGPLabel(form.get()), 20, 30, 142, 33);
    }
    void TearDown() override {
        // A Help click leaves a THelpWindow as a child of the main window, so it is deleted before
        // the base teardown; tests that never asked for help find none and skip this.
        if (THelpWindow* help = panel->window()->findChild<THelpWindow*>()) delete help;
        ObjectsFixture::TearDown();
    }
    // Runs a label menu entry by its caption; ASSERT_NE in a void helper returns only from this
    // helper, so the trigger is skipped and the failure names the caption.
    void Command(const QString& caption) {
        QAction* a = FindMenuAction(label->ObjectMenu, caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
    }
    // What the 3-D dialog would copy back, as one comparable text.
    static QString EffectsOf(const TGBaseLabel& l) {
        // Joins the seven values with slashes in a fixed order: highlight depth, shadow depth,
        // highlight direction, shadow direction, highlight colour, shadow colour, font colour. Two
        // labels match only if all seven do. The const_cast lets Font() be called through the
        // const reference.
        return QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
            .arg(l.DepthHighlight())
            .arg(l.DepthShadow())
            .arg(l.DirectionHighlight())
            .arg(l.DirectionShadow())
            .arg(l.colorHighlight())
            .arg(l.colorShadow())
            .arg(const_cast<TGBaseLabel&>(l).Font().Color());
    }

    // Each pushed lambda receives the opened dialog and returns the code it closed with; tests
    // check the queue is empty afterwards to prove the dialog really opened.
    ScriptedDialogs dialogs;
    TGPLabel* label = nullptr;
};

TEST_F(LabelDialogs, TextDialogEditsTheCaptionAndGrowsTheBox) {
    // Layout is settled first so the width read next is the real starting width, against which the
    // growth is measured.
    label->CalcLayout();
    const int width = label->Width();
    // Zeroed so the count reflects only the edit made through the dialog.
    changes = 0;
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGetLabelText*>(&form);
        EXPECT_NE(d, nullptr);
        // On a wrong dialog type the answer returns cancel instead of dereferencing null, so the
        // failure is reported and the test goes on.
        if (!d) return int(mrCancel);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Text"));
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Enter Text"));
        EXPECT_EQ(d->OKButton->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(d->OKButton->isDefault());
        EXPECT_EQ(d->Cancelbutton->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d->Helpbutton->text(), QStringLiteral("Help"));
        EXPECT_EQ(d->LabelText->text(), QStringLiteral("Text"));
        d->show();
        EXPECT_EQ(d->focusWidget(), d->LabelText);
        // Centred over the main window, the window the label stands in.
        const QRect main = panel->window()->frameGeometry();
        // Worked example: a main window at left 100 and 800 wide with a 300-wide dialog gives x =
        // 100 + (800 − 300) / 2 = 350; integer division drops an odd half pixel.
        EXPECT_EQ(d->x(), main.left() + (main.width() - d->width()) / 2);
        EXPECT_EQ(d->y(), main.top() + (main.height() - d->height()) / 2);
        // Selecting all first makes the typed line replace "Text" rather than being added to it.
        d->LabelText->selectAll();
        QTest::keyClicks(d->LabelText, QStringLiteral("A much longer line of text"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        return d->result();
    });
    // The entry is found by its Tag, as descendants find it.
    QAction* text = nullptr;
    // If several actions carried the tag, the last one in the menu would be kept.
    for (QAction* a : label->ObjectMenu->actions())
        if (a->data().toInt() == TGPLabel::TextItemTag) text = a;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Text"));
    text->trigger();
    EXPECT_EQ(label->Caption(), QStringLiteral("A much longer line of text"));
    EXPECT_GE(changes, 1);
    EXPECT_GT(label->Width(), width); // auto-sized to the longer text
    EXPECT_TRUE(dialogs.modalAnswers.empty());

    // Cancel keeps the text.
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* d = qobject_cast<TGetLabelText*>(&form);
        d->show();
        d->LabelText->setText(QStringLiteral("dropped"));
        QTest::mouseClick(d->Cancelbutton, Qt::LeftButton);
        return d->result();
    });
    text->trigger();
    EXPECT_EQ(label->Caption(), QStringLiteral("A much longer line of text"));
}

TEST_F(LabelDialogs, HelpAndPopUpHelpOfTheTextDialog) {
    // Built directly, not through the menu, since nothing here needs a modal answer.
    TGetLabelText d(panel->window());
    QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(panel->window());
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser()->source().toString().endsWith(QStringLiteral("40004.html#40004")));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Entering text")));

    EXPECT_FALSE(d.LabelText->whatsThis().isEmpty());
    EXPECT_EQ(d.WhatsThisMenu->actions().value(0)->text(), QStringLiteral("What's this?"));
    EXPECT_EQ(d.LabelText->contextMenuPolicy(), Qt::CustomContextMenu);
    // Pressing the mouse-help button puts the whole application into What's This mode.
    QTest::mouseClick(d.MouseHelpButton, Qt::LeftButton);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode is application-wide, so it is left here to keep later tests out of it.
    QWhatsThis::leaveWhatsThisMode();
}

TEST_F(LabelDialogs, EffectsDialogOpensWithTheLabelsValues) {
    // Every value the dialog shows is set away from its default, so each current text below proves
    // it was read from the label.
    label->SetDirectionShadow(TGBaseLabel::sdDown);
    label->SetDepthShadow(4);
    label->SetDirectionHighlight(TGBaseLabel::hdUp);
    label->SetDepthHighlight(2);
    label->SetcolorShadow(clNavy);
    label->SetcolorHighlight(clYellow);
    label->Font().SetColor(clMaroon);
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGFont3DEffects*>(&form);
        EXPECT_NE(d, nullptr);
        if (!d) return int(mrCancel);
        d->show();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Text 3D Effects"));
        EXPECT_EQ(ItemsOf(d->ShadowDirection),
                  (QStringList{"None", "Right", "Left", "Lower Right", "Lower Left", "Down"}));
        EXPECT_EQ(ItemsOf(d->HighlightDirection),
                  (QStringList{"None", "Right", "Left", "Upper Right", "Upper Left", "Up"}));
        // Eleven depth entries ending in "10"; the picks below rely on entry index equalling
        // depth, e.g. index 3 giving an offset of 3.
        EXPECT_EQ(ItemsOf(d->ShadowDepth).size(), 11);
        EXPECT_EQ(ItemsOf(d->HighLightDepth).last(), QStringLiteral("10"));
        EXPECT_EQ(d->ShadowColorCombo->DropDownCount(), 18);
        EXPECT_EQ(d->ShadowDirection->currentText(), QStringLiteral("Down"));
        EXPECT_EQ(d->ShadowDepth->currentText(), QStringLiteral("4"));
        EXPECT_EQ(d->HighlightDirection->currentText(), QStringLiteral("Up"));
        EXPECT_EQ(d->HighLightDepth->currentText(), QStringLiteral("2"));
        EXPECT_EQ(d->ShadowColorCombo->currentText(), QStringLiteral("Navy"));
        EXPECT_EQ(d->HighLightColorCombo->currentText(), QStringLiteral("Yellow"));
        EXPECT_EQ(d->FontColorCombo->currentText(), QStringLiteral("Maroon"));
        // The sample keeps its own text and takes the label's font and effects.
        EXPECT_EQ(d->Sample->Caption(), QStringLiteral("Sample"));
        EXPECT_EQ(EffectsOf(*d->Sample), EffectsOf(*label));
        EXPECT_EQ(d->Sample->Width(), d->SamplePanel->width());
        EXPECT_TRUE(d->Sample->Transparent());
        QTest::mouseClick(d->Cancelbutton, Qt::LeftButton);
        return d->result();
    });
    Command(QStringLiteral("3D Effects"));
    EXPECT_TRUE(dialogs.modalAnswers.empty());
}

TEST_F(LabelDialogs, SampleShowsTheShadowAtOnce) {
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGFont3DEffects*>(&form);
        d->show();
        // Ink is any pixel darker than gray 235; the box BoxOf returns around the ink shows how
        // far the painting reaches, and processEvents lets the repaint land before the grab.
        auto ink = [](QRgb c) { return qGray(c) < 235; };
        auto sampleInk = [&] {
            QCoreApplication::processEvents();
            return BoxOf(d->SamplePanel->grab(d->SamplePanel->contentsRect()).toImage(), ink);
        };
        const QRect plain = sampleInk();
        EXPECT_FALSE(plain.isEmpty());
        Pick(d->ShadowDirection, 3); // "Lower Right"
        Pick(d->ShadowDepth, 3);
        EXPECT_EQ(d->Sample->ShadowOffset, (TPoint{3, 3}));
        // Lower right at depth 3 moves the shadow copy 3 right and 3 down, so the ink box grows by
        // exactly 3 on its right and bottom edges only.
        EXPECT_EQ(sampleInk(), plain.adjusted(0, 0, 3, 3));
        Pick(d->ShadowDepth, 0); // hidden under the text again
        EXPECT_EQ(sampleInk(), plain);
        QTest::mouseClick(d->Cancelbutton, Qt::LeftButton);
        return d->result();
    });
    Command(QStringLiteral("3D Effects"));
}

TEST_F(LabelDialogs, CancelLeavesTheLabelAsItWas) {
    // Depth 1 makes the starting state differ from the defaults, so restoring defaults on Cancel
    // would not pass.
    label->SetDepthShadow(1);
    const QString before = EffectsOf(*label);
    changes = 0;
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGFont3DEffects*>(&form);
        d->show();
        Pick(d->ShadowDirection, 1);
        Pick(d->ShadowDepth, 7);
        Pick(d->HighlightDirection, 5);
        Pick(d->HighLightDepth, 9);
        Pick(d->ShadowColorCombo, 9);
        Pick(d->HighLightColorCombo, 12);
        Pick(d->FontColorCombo, 13);
        // The sample changes while the dialog is open, yet the label and the change count stay as
        // they were, so edits reach the label only through OK.
        EXPECT_NE(EffectsOf(*d->Sample), before);
        QTest::mouseClick(d->Cancelbutton, Qt::LeftButton);
        return d->result();
    });
    Command(QStringLiteral("3D Effects"));
    EXPECT_EQ(EffectsOf(*label), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(LabelDialogs, OkCopiesTheSampleBack) {
    // Size and italic are set to non-defaults so the checks after OK show the dialog leaves them,
    // along with the name, untouched.
    label->Font().SetSize(14);
    label->Font().SetStyle(fsItalic);
    changes = 0;
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGFont3DEffects*>(&form);
        d->show();
        Pick(d->ShadowDirection, 4); // "Lower Left"
        Pick(d->ShadowDepth, 5);
        Pick(d->HighlightDirection, 0);
        Pick(d->ShadowColorCombo, 16); // "Dark Gray"
        Pick(d->HighLightColorCombo, 13);
        Pick(d->FontColorCombo, 9); // "Red"
        // The sample takes the new font colour at the pick, before OK is pressed.
        EXPECT_EQ(d->Sample->Font().Color(), clRed);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        return d->result();
    });
    Command(QStringLiteral("3D Effects"));
    EXPECT_EQ(label->DirectionShadow(), TGBaseLabel::sdDownLeft);
    EXPECT_EQ(label->DepthShadow(), 5);
    EXPECT_EQ(label->DirectionHighlight(), TGBaseLabel::hdNone);
    EXPECT_EQ(label->DepthHighlight(), 0);
    EXPECT_EQ(label->colorShadow(), clGray);
    EXPECT_EQ(label->colorHighlight(), clFuchsia);
    EXPECT_EQ(label->Font().Color(), clRed);
    // Name, size and style are the label's own.
    EXPECT_EQ(label->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(label->Font().Size(), 14);
    EXPECT_EQ(label->Font().Style(), TFontStyles(fsItalic));
    EXPECT_EQ(label->Caption(), QStringLiteral("Text"));
    EXPECT_GE(changes, 1);
}

TEST_F(LabelDialogs, DepthAboveTenSelectsNothingAndSurvivesOk) {
    label->SetDepthShadow(12);
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* d = qobject_cast<TGFont3DEffects*>(&form);
        d->show();
        // Depth 12 matches no entry, so the list has no selection, while the sample still holds
        // 12.
        EXPECT_EQ(d->ShadowDepth->currentIndex(), -1);
        EXPECT_EQ(d->Sample->DepthShadow(), 12);
        Pick(d->HighLightDepth, 1);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        return d->result();
    });
    Command(QStringLiteral("3D Effects"));
    // Only the highlight depth was picked; the unselected shadow list did not overwrite the
    // label's 12 on OK.
    EXPECT_EQ(label->DepthShadow(), 12);
    EXPECT_EQ(label->DepthHighlight(), 1);
}

} // namespace
