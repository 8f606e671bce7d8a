// The main window's tools, grid switches, zoom, keys and default font.
#include "MainScreenFixture.h"
#include "design/GHandle.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcshape.h"
#include "objects/Ggbctext.h"
#include "objects/Glines.h"
#include "toolkit/IniFiles.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

class ToolsTest : public MainScreenFixture {
protected:
    TCardPanel* Panel() const { return main->BusinessCardPanel; }
    // Coordinates are in the card panel's own frame; mapTo turns them into main-window coordinates
    // because the QTest events go to the top-level window. Press, a single move and release make
    // one drag, and processEvents lets the window finish handling it before the caller asserts.
    void DragOnCard(int x1, int y1, int x2, int y2) {
        QWindow* w = main->windowHandle();
        auto at = [&](int x, int y) { return Panel()->mapTo(main.get(), QPoint(x, y)); };
        QTest::mousePress(w, Qt::LeftButton, {}, at(x1, y1));
        QTest::mouseMove(w, at(x2, y2));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at(x2, y2));
        QCoreApplication::processEvents();
    }
    // Sends both press and release with KeypadModifier, so the window sees a keypad key; the zoom
    // test relies on keypad plus acting differently from the main keyboard's plus.
    void KeypadRelease(Qt::Key key) {
        QTest::keyPress(main->windowHandle(), key, Qt::KeypadModifier);
        QTest::keyRelease(main->windowHandle(), key, Qt::KeypadModifier);
        QCoreApplication::processEvents();
    }
    // Keeps the panel's design objects in panel order. qobject_cast yields null for any other
    // class, so those are skipped, and the list is empty when the card has none.
    template <class T>
    QList<T*> ObjectsOf() const {
        QList<T*> out;
        for (TGGraphicControl* o : Panel()->DesignObjects())
            if (auto* t = qobject_cast<T*>(o)) out << t;
        return out;
    }
};

TEST_F(ToolsTest, BoxToolsPlaceOneShapeEachAndTheSelectionToolReturns) {
    Start();
    // Each tool button is paired with the shape type its drawing must produce.
    const std::pair<QToolButton*, TGLabelShapes::TShapeType> tools[] = {
        {main->DrawRectanglebutton, TGLabelShapes::stRectangle},
        {main->DrawEllipseButton, TGLabelShapes::stEllipse},
        {main->DrawRoundrectbutton, TGLabelShapes::stRoundRect}};
    // Each tool's drag starts 40 pixels below the previous one.
    int y = 10;
    for (const auto& [button, shape] : tools) {
        button->click();
        EXPECT_TRUE(button->isChecked());
        // While a drawing tool is armed, the panel has left its pointing state.
        EXPECT_EQ(Panel()->PanelState() == psPointing, false);
        // The drag spans only 10 by 5 pixels, yet the checks below require at least 50 by 15, so a
        // drag this small must still give a shape of that size.
        DragOnCard(30, y, 40, y + 5); // 10 x 5
        // QList::value returns nullptr for an index out of range; with no shapes, size() - 1 is
        // -1, and ASSERT_NE then stops the test instead of dereferencing.
        TBCShapes* made = ObjectsOf<TBCShapes>().value(ObjectsOf<TBCShapes>().size() - 1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Shape(), shape);
        EXPECT_GE(made->Width(), 50);
        EXPECT_GE(made->Height(), 15);
        // Placing one object switches back to the pointer tool by itself.
        EXPECT_TRUE(main->Pointerbutton->isChecked());
        EXPECT_EQ(Panel()->PanelState(), psPointing);
        y += 40;
    }
    // Three tools, one shape each. The card now has unsaved changes, so Save (captioned "Save As"
    // here) and Cancel are shown.
    EXPECT_EQ(ObjectsOf<TBCShapes>().size(), 3);
    EXPECT_TRUE(main->Savebutton->isVisible());
    EXPECT_EQ(main->Savebutton->text(), "Save As");
    EXPECT_TRUE(main->Cancelbutton->isVisible());
}

TEST_F(ToolsTest, LineToolPlacesAVerticalLineAndTheSelectionToolReturns) {
    Start();
    main->DrawLinebutton->click();
    EXPECT_TRUE(main->DrawLinebutton->isChecked());
    EXPECT_EQ(Panel()->PanelState(), psLine);
    // From (40,20) to (140,100) the drag is 100 across and 80 down, yet the line is vertical: it
    // keeps the start point, and its height is 100 - 20 = 80.
    DragOnCard(40, 20, 140, 100);
    const QList<TGLineShape*> lines = ObjectsOf<TGLineShape>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->LineStyle(), TGLineShape::stVertical);
    EXPECT_EQ(lines[0]->Left(), 40);
    EXPECT_EQ(lines[0]->Top(), 20);
    EXPECT_EQ(lines[0]->Height(), 80);
    EXPECT_TRUE(main->Pointerbutton->isChecked());
    EXPECT_EQ(Panel()->PanelState(), psPointing);
    EXPECT_TRUE(main->Cancelbutton->isVisible());
}

TEST_F(ToolsTest, TextToolOpensTheCardTextDialogWithThePersonalInformation) {
    // Only two personal entries exist, so the dialog's combo must offer exactly these two values,
    // in this order.
    WriteIni("[Personal]\nName=Grace Hopper\nFax=555-0100\n");
    Start();
    QStringList offered;
    // Runs when the text dialog opens modally. It records the combo's entries, types the label
    // text and returns mrOk so the label is created.
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TGetBCLabelText&>(d);
        for (int i = 0; i < dlg.PersonalInfoCombo->count(); ++i)
            offered << dlg.PersonalInfoCombo->itemText(i);
        dlg.LabelText->setText("Rear Admiral");
        return static_cast<int>(mrOk);
    });
    main->DrawLabelButton->click();
    DragOnCard(20, 20, 30, 25);
    EXPECT_EQ(offered, (QStringList{"Grace Hopper", "555-0100"}));
    // value(0) is nullptr when no label was made, and the assert below catches that.
    TGBusinessCardLabel* label = ObjectsOf<TGBusinessCardLabel>().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Rear Admiral");
    EXPECT_TRUE(main->Pointerbutton->isChecked());
}

TEST_F(ToolsTest, GridButtonsSwitchTheGridAndSnapping) {
    Start();
    main->ShowGrid->click();
    EXPECT_TRUE(Panel()->ShowGrid());
    main->SnapToGrid->click();
    EXPECT_TRUE(Panel()->SnapToGrid());
    // Once snapping is on, the selection handle moves in steps of 4.
    EXPECT_EQ(Panel()->SelectionHandle->GridX(), 4);
    // A second click on each button switches its setting back off.
    main->ShowGrid->click();
    main->SnapToGrid->click();
    EXPECT_FALSE(Panel()->ShowGrid());
    EXPECT_FALSE(Panel()->SnapToGrid());
}

TEST_F(ToolsTest, KeypadZoomStopsAtTheLimitsAndTouchesNothingElse) {
    Start();
    main->DrawRectanglebutton->click();
    DragOnCard(30, 30, 130, 80);
    // Clears the flag the drawing set, so the checks below show that zooming alone marks nothing
    // changed.
    main->SetChangesMade(false);
    // A selected shape lets the test see that zooming drops the selection handles.
    Panel()->SelectionHandle->Select(Panel()->DesignObjects().first());
    EXPECT_EQ(main->ZoomCaption->text(), "100%");
    // Each keypad plus adds 10%: five presses reach 150%, and the sixth must leave it at 150%.
    const QStringList expected = {"110%", "120%", "130%", "140%", "150%", "150%"};
    for (const QString& caption : expected) {
        KeypadRelease(Qt::Key_Plus);
        EXPECT_EQ(main->ZoomCaption->text(), caption);
    }
    EXPECT_GT(Panel()->ZoomFactor, 1.5f);
    EXPECT_EQ(Panel()->SelectionHandle->SelectedCount(), 0) << "zooming hides the handles";
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_FALSE(main->Savebutton->isVisible());
    // Five presses bring 150% back to 100%; the test requires the sixth to stay there.
    for (int i = 0; i < 6; ++i) KeypadRelease(Qt::Key_Minus);
    EXPECT_EQ(main->ZoomCaption->text(), "100%");
    EXPECT_EQ(Panel()->ZoomFactor, 1.0f);
    // Back at zoom one, the panel has its unzoomed width again.
    EXPECT_EQ(Panel()->Width(), 336);
    // The main keyboard's plus does not zoom.
    QTest::keyClick(main->windowHandle(), Qt::Key_Plus);
    EXPECT_EQ(main->ZoomCaption->text(), "100%");
}

TEST_F(ToolsTest, PageKeysScrollTheCardArea) {
    Start();
    // The window is made smaller than the card so the scroll area has room to scroll.
    main->resize(300, 200); // smaller than the card
    // Five zoom steps enlarge the card further.
    for (int i = 0; i < 5; ++i) main->ZoomSpinnerUpClick();
    QCoreApplication::processEvents();
    QScrollBar* bar = main->ScrollBox1->verticalScrollBar();
    // Without a scroll range, every key below would leave the value at 0 and prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(main->windowHandle(), Qt::Key_PageDown);
    // PageDown moves by the bar's single step, not by its page step.
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(main->windowHandle(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(main->windowHandle(), Qt::Key_PageUp);
    // PageUp from the bottom moves back by one single step.
    EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
    QTest::keyClick(main->windowHandle(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ToolsTest, DeleteKeyReachesThePanel) {
    Start();
    main->DrawEllipseButton->click();
    DragOnCard(30, 30, 130, 80);
    // Selecting everything lets Delete remove every object, leaving the list empty.
    Panel()->SelectAll();
    QTest::keyClick(main->windowHandle(), Qt::Key_Delete);
    EXPECT_TRUE(Panel()->DesignObjects().isEmpty());
}

TEST_F(ToolsTest, DefaultFontCommandSetsTheCaptionAndStoresIt) {
    Start();
    // Stands in for the font dialog: it edits the font it is given and returns true, meaning the
    // user accepted.
    dialogs.fontAnswers.push_back([](TFont& f) {
        f.SetName("Times New Roman");
        f.SetSize(12);
        f.SetStyle(fsBold | fsItalic);
        return true;
    });
    main->mnuDefaultFontClick();
    EXPECT_EQ(main->mnuDefaultFont->text(), "Default Font: Times New Roman, 12 pt , bold, italic");
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("Default Font", "Name", ""), "Times New Roman");
    EXPECT_EQ(ini.ReadInteger("Default Font", "Size", 0), 12);
    EXPECT_TRUE(ini.ReadBool("Default Font", "Bold", false));
    EXPECT_TRUE(ini.ReadBool("Default Font", "Italic", false));
    // The default is true, so reading false proves the key was written as false.
    EXPECT_FALSE(ini.ReadBool("Default Font", "Underline", true));
    // Cancelling changes nothing but still writes the preferences.
    QFile::remove(IniPath());
    dialogs.fontAnswers.push_back([](TFont&) { return false; });
    main->mnuDefaultFontClick();
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Default Font", "Name", ""), "Times New Roman");
}

TEST_F(ToolsTest, PersonalInformationReachesTheCardPanel) {
    WriteIni("[Personal]\nTitle=Engineer\n");
    Start();
    // The Title entry lands at index 2 of the panel's personal information; index 0 has no entry
    // in the file, so it is empty.
    EXPECT_EQ(Panel()->PersonalInfo[2], "Engineer");
    EXPECT_EQ(Panel()->PersonalInfo[0], "");
}
