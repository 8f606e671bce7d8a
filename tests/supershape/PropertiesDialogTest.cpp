// The properties dialog and the texture browser, driven through the shape's "Properties".
#include "SuperShapeTestSupport.h"

#include "objects/ColDrop.h"
#include "objects/WiaTile.h"
#include "supershape/Gbimageb.h"
#include "supershape/Gssprop.h"
#include "toolkit/FileLists.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/ImageControl.h"
#include "toolkit/Menus.h"
#include "toolkit/Numbers.h"
#include "toolkit/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

namespace {

using S = TSuperShape;

// A user's pick from a drop-down list.
void Pick(QComboBox* list, int index) {
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted by hand to run the dialog's handlers as a real pick would.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Collects the texts in list order, so a comparison also catches changed order or padding, such as
// the trailing spaces after "Ellipse".
QStringList ItemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Writes a square bitmap of one colour; the size lets a file be told apart by its width, as the
// 6-pixel green one is below.
void WriteBmp(const QString& path, QRgb color, int size = 4) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeBmp(Filled(size, size, color)));
}

// Points the program folder at a temporary directory, so that texture lookups under it see only
// the files each test writes, and restores the real folder afterwards.
class PropertiesDialog : public SuperShapeFixture {
protected:
    void SetUp() override {
        SuperShapeFixture::SetUp();
        // Saved before the override so TearDown can put it back.
        savedProgramFolder = ProgramFolder();
        ASSERT_TRUE(program.isValid());
        SetProgramFolderOverride(program.path());
        // The card shape at (20, 20), 100 x 60; later pixel checks at (50, 30) fall inside it.
        shape = AddShape(20, 20, 100, 60);
    }
    void TearDown() override {
        SetProgramFolderOverride(savedProgramFolder);
        // The Help button creates a help window as a child of the panel's window; deleting it
        // keeps the next test from finding one left over.
        if (THelpWindow* help = panel->window()->findChild<THelpWindow*>()) delete help;
        SuperShapeFixture::TearDown();
    }
    // Opens the dialog through the menu and runs the answer in it.
    void Properties(const std::function<int(TSuperShapeProperties&)>& answer) {
        // The answer is queued before the menu action fires; when the dialog runs modally, the
        // scripted runner pops it, and its return value becomes the dialog's result. A form of
        // another type is cancelled. show() is needed because isVisible on the panels is true only
        // once their window is shown.
        dialogs.modalAnswers.push_back([answer](QDialog& form) {
            auto* d = qobject_cast<TSuperShapeProperties*>(&form);
            EXPECT_NE(d, nullptr);
            if (!d) return int(mrCancel);
            d->show();
            return answer(*d);
        });
        // Triggering the menu action runs the modal dialog to its end before trigger returns.
        QAction* a = FindMenuAction(shape->ObjectMenu, QStringLiteral("Properties"));
        ASSERT_NE(a, nullptr);
        a->trigger();
        // An empty queue shows the answer was used, that is, the menu really opened a modal
        // dialog.
        EXPECT_TRUE(dialogs.modalAnswers.empty());
    }
    // The whole stored state of a shape, to compare before and after.
    static QString StateOf(const S& s) {
        // Reads only the properties declared from the shape's own class on (propertyOffset skips
        // inherited ones such as geometry): strings as text, all others through toInt. The texture
        // is added as the hex of its saved bytes, so any change of image shows in the string.
        QStringList parts;
        const QMetaObject* m = s.metaObject();
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QVariant v = m->property(i).read(&s);
            parts << QStringLiteral("%1=%2").arg(
                QString::fromLatin1(m->property(i).name()),
                v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toInt()));
        }
        parts
            << QStringLiteral("image=%1").arg(QString::fromLatin1(s.Image().SaveToBytes().toHex()));
        return parts.join(QLatin1Char(' '));
    }

    // Supplies the modal answers in queue order and records the texts of message boxes.
    ScriptedDialogs dialogs;
    TSuperShape* shape = nullptr;
    // Created with the fixture; it becomes the program folder in SetUp.
    QTemporaryDir program;
    QString savedProgramFolder;
};

TEST_F(PropertiesDialog, ControlsTextsAndPanels) {
    Properties([](TSuperShapeProperties& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Super Shape Properties"));
        // Pick below passes enum values as indices, so each list's order has to follow its enum's
        // order.
        EXPECT_EQ(ItemsOf(d.ShapeCombo),
                  (QStringList{"Rectangle", "Round Rectangle", "Ellipse                  ",
                               "Diamond", "Star", "Triangle Left", "Triangle Right", "Triangle Up",
                               "Triangle Down"}));
        EXPECT_EQ(ItemsOf(d.SurfaceTypeCombo),
                  (QStringList{"Transparent", "Solid", "Texture", "Gradient Fill"}));
        EXPECT_EQ(ItemsOf(d.FillDirectionCombo), (QStringList{"Up", "Down", "Left", "Right"}));
        EXPECT_EQ(ItemsOf(d.ShadowOrientationCombo),
                  (QStringList{"None", "Lower Right", "Upper Right", "Upper Left", "Lower Left"}));
        EXPECT_EQ(ItemsOf(d.OutlineStyleCombo),
                  (QStringList{"Solid Line", "Dash Line", "Dotted Line", "DashDot Line",
                               "DashDotDot Line", "Clear"}));
        struct Spin {
            QSpinBox* box;
            int min, max, step;
        };
        // Each spin box with its expected minimum, maximum and step.
        for (const Spin& s : {Spin{d.PointsOnStar, 5, 20, 1}, Spin{d.PercentinVector, 0, 90, 5},
                              Spin{d.RoundPercent, 0, 90, 5}, Spin{d.ShadowDepthSpinner, 0, 10, 1},
                              Spin{d.OutLineWidthSpinner, 0, 10, 1}}) {
            EXPECT_EQ(s.box->minimum(), s.min) << s.box->objectName().toStdString();
            EXPECT_EQ(s.box->maximum(), s.max) << s.box->objectName().toStdString();
            EXPECT_EQ(s.box->singleStep(), s.step) << s.box->objectName().toStdString();
        }
        EXPECT_EQ(d.LoadImageButton->text(), QStringLiteral("Load Texture"));
        EXPECT_EQ(d.OKButton->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(d.OKButton->isDefault());
        EXPECT_EQ(d.Cancelbutton->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d.Helpbutton->text(), QStringLiteral("Help"));
        // The sample: 96 x 96 at (20, 30) on the sample panel, without a menu.
        EXPECT_EQ(d.SampleShape->parentWidget(), d.shapepanel);
        EXPECT_EQ(d.SampleShape->geometry(), QRect(20, 30, 96, 96));
        EXPECT_TRUE(d.SampleShape->isVisible());
        EXPECT_EQ(d.SampleShape->ObjectMenu, nullptr);
        EXPECT_FALSE(d.LastUsedImage->isVisible());
        // The panels share one place each, without bevels; a rectangle without surface shows
        // none of them.
        for (QFrame* p : {d.RRPanel, d.PatternPanel, d.FillPanel, d.ImagePanel}) {
            EXPECT_EQ(p->pos(), d.StarPanel->pos());
            EXPECT_EQ(p->frameShape(), QFrame::NoFrame);
        }
        for (QFrame* p : {d.StarPanel, d.RRPanel, d.PatternPanel, d.FillPanel, d.ImagePanel})
            EXPECT_FALSE(p->isVisible()) << p->objectName().toStdString();
        // Round rectangle plus gradient shows two panels at once; star plus texture then swaps
        // both.
        Pick(d.ShapeCombo, S::gstRoundRect);
        Pick(d.SurfaceTypeCombo, S::stGradientFill);
        EXPECT_TRUE(d.RRPanel->isVisible());
        EXPECT_TRUE(d.FillPanel->isVisible());
        EXPECT_FALSE(d.StarPanel->isVisible());
        Pick(d.ShapeCombo, S::gstStar);
        Pick(d.SurfaceTypeCombo, S::stBrushImage);
        EXPECT_TRUE(d.StarPanel->isVisible());
        EXPECT_FALSE(d.RRPanel->isVisible());
        EXPECT_TRUE(d.ImagePanel->isVisible());
        EXPECT_FALSE(d.FillPanel->isVisible());
        return int(mrCancel);
    });
}

TEST_F(PropertiesDialog, StarPointsAreHalfTheVerticesAndSpinEditsClamp) {
    shape->SetShape(S::gstStar);
    shape->SetVectors(12);
    Properties([](TSuperShapeProperties& d) {
        // A star of 12 vertices shows 6 points: the spinner counts outer points, each with one
        // inner vertex.
        EXPECT_EQ(d.PointsOnStar->value(), 6);
        EXPECT_TRUE(d.StarPanel->isVisible());
        d.PointsOnStar->setValue(8);
        // The sample follows the spinner at once: 8 points are 16 vertices.
        EXPECT_EQ(d.SampleShape->Vectors(), 16);
        return int(mrOk);
    });
    EXPECT_EQ(shape->Vectors(), 16);

    // The shape's vectors and inward percent, what the dialog shows for them, and what the sample
    // and shape hold after OK.
    struct Case {
        int vectors, percent, depth;
        int shownPoints, shownPercent;
        int vectorsAfter, percentAfter;
    };
    // For 13 vectors: 13 / 2 = 6 points, back as 12. For 60: 30 points clamp to 20, giving 40, and
    // 95 % clamps to 90. For 11: 5 points, 10 vertices. For 3: 1 point clamps up to 5, giving 10.
    // A percent of 0 stays 0.
    const Case cases[] = {{13, 50, 5, 6, 50, 12, 50},
                          {60, 95, 5, 20, 90, 40, 90},
                          {11, 100, 5, 5, 90, 10, 90},
                          {3, 0, 5, 5, 0, 10, 0}};
    for (const Case& c : cases) {
        // Even as a plain polygon the star controls are filled from vectors and percent.
        shape->SetShape(S::gstPolyGon);
        shape->SetVectors(c.vectors);
        shape->SetInVectorPercent(c.percent);
        Properties([&](TSuperShapeProperties& d) {
            EXPECT_EQ(d.PointsOnStar->value(), c.shownPoints) << c.vectors;
            EXPECT_EQ(d.PercentinVector->value(), c.shownPercent) << c.percent;
            EXPECT_EQ(d.SampleShape->Vectors(), c.vectorsAfter) << c.vectors;
            EXPECT_EQ(d.SampleShape->InVectorPercent(), c.percentAfter) << c.percent;
            return int(mrOk);
        });
        // OK copies the clamped sample back, so the shape's odd count is replaced.
        EXPECT_EQ(shape->Vectors(), c.vectorsAfter) << c.vectors;
    }
    // Depth and width beyond ten are brought into range the same way.
    shape->SetShadowDepth(14);
    // 14 clamps down to 10 and -2 up to 0, but only on the sample: Cancel leaves the shape's 14.
    shape->SetOutlineWidth(-2);
    Properties([](TSuperShapeProperties& d) {
        EXPECT_EQ(d.ShadowDepthSpinner->value(), 10);
        EXPECT_EQ(d.OutLineWidthSpinner->value(), 0);
        EXPECT_EQ(d.SampleShape->ShadowDepth(), 10);
        EXPECT_EQ(d.SampleShape->OutlineWidth(), 0);
        return int(mrCancel);
    });
    EXPECT_EQ(shape->ShadowDepth(), 14);
}

TEST_F(PropertiesDialog, OkCopiesEverythingBackAndCancelNothing) {
    TBitmap texture;
    texture.SetImage(Filled(4, 4, qRgb(0, 128, 0)));
    shape->SetSurfaceType(S::stBrushImage);
    shape->SetImage(&texture);
    shape->SetLastBitmapFileNameandPath(QStringLiteral("/nowhere/brick.bmp"));
    // Snapshot of every stored property and the texture, to show Cancel changes none of them.
    const QString before = StateOf(*shape);
    // The fixture's change counter, reset so the counts below belong to these dialogs alone.
    changes = 0;
    Properties([](TSuperShapeProperties& d) {
        // The dialog starts with the shape's last texture path and a sample holding a copy of its
        // texture.
        EXPECT_EQ(d.LastTextureFile, QStringLiteral("/nowhere/brick.bmp"));
        EXPECT_EQ(d.SampleShape->Image().Width(), 4);
        Pick(d.ShapeCombo, S::gstDiamond);
        Pick(d.SurfaceTypeCombo, S::stGradientFill);
        Pick(d.ShadowOrientationCombo, S::soUpperLeft);
        d.LastTextureFile = QStringLiteral("/elsewhere.bmp");
        // Clicking Cancel sets the dialog's result, which is then returned as the modal answer.
        QTest::mouseClick(d.Cancelbutton, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(StateOf(*shape), before);
    EXPECT_EQ(changes, 0);

    Properties([](TSuperShapeProperties& d) {
        Pick(d.ShapeCombo, S::gstStar);
        d.PointsOnStar->setValue(7);
        d.PercentinVector->setValue(0); // a polygon of 14 corners
        Pick(d.SurfaceTypeCombo, S::stGradientFill);
        Pick(d.FillDirectionCombo, S::gdLeft);
        // Picking in the second colour list also sets the first, as the next check shows.
        Pick(d.BackGroundColorCombo2, 11); // Yellow
        EXPECT_EQ(d.BackGroundColorCombo->SelectedColor(), clYellow);
        Pick(d.GradientToColorCombo, 12); // Blue
        Pick(d.ShadowColorCombo, 7);      // Gray
        Pick(d.ShadowOrientationCombo, S::soLowerLeft);
        d.ShadowDepthSpinner->setValue(3);
        Pick(d.OutlineColorCombo, 9); // Red
        Pick(d.OutlineStyleCombo, psDot);
        d.OutLineWidthSpinner->setValue(2);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        return d.result();
    });
    // All the changes made through OK are counted as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shape->Shape(), S::gstStar);
    EXPECT_EQ(shape->Vectors(), 14);
    EXPECT_EQ(shape->InVectorPercent(), 0); // not raised again by turning the shape into a star
    EXPECT_EQ(shape->SurfaceType(), S::stGradientFill);
    EXPECT_TRUE(shape->Image().Empty()); // the texture went with the surface
    EXPECT_EQ(shape->FillDirection(), S::gdLeft);
    EXPECT_EQ(shape->BackColor(), clYellow);
    EXPECT_EQ(shape->GradientToColor(), clBlue);
    EXPECT_EQ(shape->ShadowColor(), clGray);
    EXPECT_EQ(shape->ShadowOrient(), S::soLowerLeft);
    EXPECT_EQ(shape->ShadowDepth(), 3);
    EXPECT_EQ(shape->OutlineColor(), clRed);
    EXPECT_EQ(shape->OutlineStyle(), psDot);
    EXPECT_EQ(shape->OutlineWidth(), 2);
    // The path changed in the cancelled session was not kept, and this session left it alone.
    EXPECT_EQ(shape->LastBitmapFileNameandPath(), QStringLiteral("/nowhere/brick.bmp"));
    // The card shows it at once: the bands run across, blue at the left to yellow.
    const QImage img = Grab(shape);
    // Finds the band whose start, scaled from 256 bands to the 100-pixel width, is at or before x
    // = 50 while the next band's start is past it.
    int band = 0;
    for (int i = 0; i < 256; ++i)
        if (num::MulDiv(i, 100, 256) <= 50 && 50 < num::MulDiv(i + 1, 100, 256)) band = i;
    EXPECT_EQ(PixelAt(img, 50, 30), shape->GradientBandColor(band));
    // With the fill towards the left, band 0, at the left edge, has the gradient's end colour.
    EXPECT_EQ(shape->GradientBandColor(0), clBlue);
}

TEST_F(PropertiesDialog, CopyOrderDecidesTheSideEffects) {
    // The inward vector arrives before the shape turns into a star, which raises a percentage
    // of 0 to 50; the copy puts the star's own 0 back. Angle and vectors come after the shape
    // and keep their values.
    S star;
    star.SetBounds(0, 0, 96, 96);
    star.SetShape(S::gstStar);
    star.SetInVectorPercent(0);
    star.SetStartingAngle(45);
    star.SetVectors(6);
    S target;
    // Copying a star onto a new shape keeps its angle, vectors and inward percent of 0, as the
    // opening comment of this test traces.
    CopySuperShapeProperties(star, target);
    EXPECT_EQ(target.Shape(), S::gstStar);
    EXPECT_EQ(target.StartingAngle(), 45);
    EXPECT_EQ(target.Vectors(), 6);
    EXPECT_EQ(target.InVectorPercent(), 0);
    // The surface comes after the texture: any other surface drops it.
    TBitmap texture;
    texture.SetImage(Filled(2, 2, qRgb(1, 2, 3)));
    S textured;
    textured.SetSurfaceType(S::stBrushImage);
    textured.SetImage(&texture);
    S solid;
    solid.SetSurfaceType(S::stBrushPattern);
    // A texture surface carries its 2 x 2 image across.
    CopySuperShapeProperties(textured, solid);
    EXPECT_EQ(solid.Image().Width(), 2);
    // The star's surface is not a texture, so copying it empties the target's image.
    CopySuperShapeProperties(star, solid);
    EXPECT_TRUE(solid.Image().Empty());
    // ForeColor and Pattern travel too.
    S a, b;
    a.SetForeColor(clTeal);
    a.SetPattern(bsCross);
    CopySuperShapeProperties(a, b);
    EXPECT_EQ(b.ForeColor(), clTeal);
    EXPECT_EQ(b.Pattern(), bsCross);
}

// Choosing a transparent surface clears the sample's shadow and resets its outline to solid.
TEST_F(PropertiesDialog, TransparentDropsTheShadowWhileTheListStillShowsIt) {
    shape->SetSurfaceType(S::stBrushPattern);
    shape->SetShadowOrient(S::soLowerRight);
    shape->SetOutlineStyle(psClear);
    Properties([](TSuperShapeProperties& d) {
        EXPECT_EQ(d.ShadowOrientationCombo->currentIndex(), S::soLowerRight);
        EXPECT_TRUE(d.PatternPanel->isVisible());
        Pick(d.SurfaceTypeCombo, S::stBrushTransparent);
        EXPECT_EQ(d.SampleShape->ShadowOrient(), S::soNone);
        EXPECT_EQ(d.SampleShape->OutlineStyle(), psSolid);
        // The lists are not refreshed by the pick; they still show the old values until
        // FormActivate reloads them from the sample.
        EXPECT_EQ(d.ShadowOrientationCombo->currentIndex(), S::soLowerRight);
        EXPECT_FALSE(d.PatternPanel->isVisible());
        d.FormActivate();
        EXPECT_EQ(d.ShadowOrientationCombo->currentIndex(), S::soNone);
        EXPECT_EQ(d.OutlineStyleCombo->currentIndex(), psSolid);
        return int(mrOk);
    });
    // OK copies the sample, so the shape loses its shadow even though the list showed it at the
    // time.
    EXPECT_EQ(shape->ShadowOrient(), S::soNone);
}

TEST_F(PropertiesDialog, LoadTextureBrowsesBitmapsAndTextureComesBack) {
    // The program's texture folder, with bitmaps in every letter case and one that is not.
    const QString brushes = program.filePath(QStringLiteral("bmbrush"));
    ASSERT_TRUE(QDir().mkpath(brushes));
    WriteBmp(brushes + QStringLiteral("/red.bmp"), qRgb(255, 0, 0));
    WriteBmp(brushes + QStringLiteral("/GREEN.BMP"), qRgb(0, 255, 0), 6);
    WriteBmp(brushes + QStringLiteral("/blue.Bmp"), qRgb(0, 0, 255));
    QFile notes(brushes + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    QTemporaryDir elsewhere;
    const QString startDir = elsewhere.path();
    // The current folder is set elsewhere to check that browsing does not leave it changed.
    ASSERT_TRUE(QDir::setCurrent(startDir));

    shape->SetSurfaceType(S::stBrushImage);
    Properties([&](TSuperShapeProperties& d) {
        // Queued inside the first answer, so it is used by the browser, the second modal dialog,
        // opened from the properties dialog.
        dialogs.modalAnswers.push_back([&](QDialog& form) {
            auto* b = qobject_cast<TGBrushImageBrowser*>(&form);
            EXPECT_NE(b, nullptr);
            if (!b) return int(mrCancel);
            b->show();
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Load Texture Bitmap"));
            EXPECT_EQ(QDir(b->DirectoryListBox1->Directory()), QDir(brushes));
            QStringList files;
            for (int i = 0; i < b->FileListBox1->count(); ++i)
                files << b->FileListBox1->item(i)->text();
            // Only bitmaps pass the "*.BMP" mask, in any letter case; the list is sorted without
            // regard to case and leaves out notes.txt.
            EXPECT_EQ(files, (QStringList{"blue.Bmp", "GREEN.BMP", "red.bmp"}));
            EXPECT_EQ(b->FileListBox1->Mask(), QStringLiteral("*.BMP"));
            EXPECT_EQ(b->focusWidget(), b->FileListBox1);
            // Row 1 is GREEN.BMP, the only 6 x 6 file, so the preview's width shows which file was
            // loaded.
            b->FileListBox1->setCurrentRow(1);
            EXPECT_EQ(b->wiaTile1->Image().Width(), 6);
            QTest::mouseClick(b->OKButton, Qt::LeftButton);
            return b->result();
        });
        QTest::mouseClick(d.LoadImageButton, Qt::LeftButton);
        EXPECT_EQ(d.SampleShape->Image().Width(), 6);
        EXPECT_EQ(QFileInfo(d.LastTextureFile).fileName(), QStringLiteral("GREEN.BMP"));
        // The program's current folder is where it was.
        EXPECT_EQ(QDir::currentPath(), QDir(startDir).absolutePath());
        // Another surface drops the texture; choosing "Texture" again brings it back.
        Pick(d.SurfaceTypeCombo, S::stGradientFill);
        EXPECT_TRUE(d.SampleShape->Image().Empty());
        Pick(d.SurfaceTypeCombo, S::stBrushImage);
        // The texture kept from the browser comes back when the surface is set to Texture again.
        EXPECT_EQ(d.SampleShape->Image().Width(), 6);
        EXPECT_EQ(d.SampleShape->Image().Image().pixel(2, 2), qRgb(0, 255, 0));
        return int(mrOk);
    });
    EXPECT_EQ(shape->Image().Width(), 6);
    EXPECT_EQ(QFileInfo(shape->LastBitmapFileNameandPath()).fileName(),
              QStringLiteral("GREEN.BMP"));
    // The card, redrawn after OK, shows the green texture.
    EXPECT_EQ(PixelAt(Grab(shape), 50, 30), clLime);

    // Next time the browser opens at that file, selected, with the shape's texture shown.
    Properties([&](TSuperShapeProperties& d) {
        dialogs.modalAnswers.push_back([&](QDialog& form) {
            auto* b = qobject_cast<TGBrushImageBrowser*>(&form);
            // The browser opens at the shape's last texture file and shows its texture.
            EXPECT_EQ(QFileInfo(b->FileListBox1->FileName()).fileName(),
                      QStringLiteral("GREEN.BMP"));
            EXPECT_EQ(b->wiaTile1->Image().Width(), 6);
            // A damaged file: the program's message and an empty preview; Cancel keeps all.
            QFile broken(brushes + QStringLiteral("/broken.bmp"));
            EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("BM this is no bitmap");
            broken.close();
            // Moving to the parent and back makes the list read the folder again, so the newly
            // written broken.bmp appears.
            b->DirectoryListBox1->SetDirectory(brushes + QStringLiteral("/.."));
            b->DirectoryListBox1->SetDirectory(brushes);
            const QList<QListWidgetItem*> found =
                b->FileListBox1->findItems(QStringLiteral("broken.bmp"), Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            if (!found.isEmpty()) b->FileListBox1->setCurrentItem(found.first());
            // Selecting the damaged file shows the error message and clears the preview.
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("Error loading file!"));
            EXPECT_TRUE(b->wiaTile1->Image().Empty());
            return int(mrCancel);
        });
        // Called directly; it does the same as clicking the button.
        d.LoadImageButtonClick();
        // Cancelling the browser leaves the sample's texture as it was.
        EXPECT_EQ(d.SampleShape->Image().Width(), 6);
        EXPECT_EQ(QDir::currentPath(), QDir(startDir).absolutePath());
        return int(mrCancel);
    });
    EXPECT_EQ(shape->Image().Width(), 6);
}

TEST_F(PropertiesDialog, MissingTextureFolderLeavesTheBrowserWhereItIs) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    shape->SetSurfaceType(S::stBrushImage);
    // Neither this file nor the program's texture folder exists, so the browser stays in the
    // current folder with no file selected.
    shape->SetLastBitmapFileNameandPath(program.filePath(QStringLiteral("gone.bmp")));
    Properties([&](TSuperShapeProperties& d) {
        dialogs.modalAnswers.push_back([&](QDialog& form) {
            auto* b = qobject_cast<TGBrushImageBrowser*>(&form);
            EXPECT_EQ(QDir(b->DirectoryListBox1->Directory()), QDir(elsewhere.path()));
            EXPECT_TRUE(b->FileListBox1->FileName().isEmpty());
            // OK without a file gives the sample an empty texture, which draws nothing.
            return int(mrOk);
        });
        d.LoadImageButtonClick();
        EXPECT_TRUE(d.SampleShape->Image().Empty());
        EXPECT_TRUE(d.LastTextureFile.isEmpty());
        return int(mrCancel);
    });
    // An absent folder or file brings no error message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PropertiesDialog, HelpPagesAndPopUpHelp) {
    // Built directly rather than through the menu, since only its help buttons are used.
    TSuperShapeProperties d(panel->window());
    QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(panel->window());
    // Each dialog's help opens its own page in the one help window of the panel's window.
    EXPECT_TRUE(help->Browser()->source().toString().endsWith(QStringLiteral("40011.html#40011")));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Super Shape Properties")));
    TGBrushImageBrowser b(panel->window());
    QTest::mouseClick(b.Helpbutton, Qt::LeftButton);
    EXPECT_TRUE(help->Browser()->source().toString().endsWith(QStringLiteral("40012.html#40012")));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Load Texture Bitmap")));

    // Every control of both dialogs has pop-up help text.
    for (QWidget* w : std::initializer_list<QWidget*>{d.ShapeCombo,
                                                      d.PointsOnStar,
                                                      d.PercentinVector,
                                                      d.RoundPercent,
                                                      d.SurfaceTypeCombo,
                                                      d.BackGroundColorCombo,
                                                      d.FillDirectionCombo,
                                                      d.BackGroundColorCombo2,
                                                      d.GradientToColorCombo,
                                                      d.LoadImageButton,
                                                      d.ShadowColorCombo,
                                                      d.ShadowOrientationCombo,
                                                      d.ShadowDepthSpinner,
                                                      d.OutlineColorCombo,
                                                      d.OutlineStyleCombo,
                                                      d.OutLineWidthSpinner,
                                                      d.OKButton,
                                                      d.Cancelbutton,
                                                      d.Helpbutton,
                                                      d.MouseHelpButton,
                                                      b.FileListBox1,
                                                      b.DirectoryListBox1,
                                                      b.DriveComboBox1,
                                                      b.wiaTile1,
                                                      b.OKButton})
        EXPECT_FALSE(w->whatsThis().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(d.WhatsThisMenu->actions().value(0)->text(), QStringLiteral("What's this?"));
    // The shape list opens a custom context menu, whose first entry is "What's this?".
    EXPECT_EQ(d.ShapeCombo->contextMenuPolicy(), Qt::CustomContextMenu);
    // The mouse-help buttons of both dialogs enter What's This mode, which is left again so that
    // later clicks work normally.
    QTest::mouseClick(d.MouseHelpButton, Qt::LeftButton);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    QTest::mouseClick(b.MouseHelpButton, Qt::LeftButton);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
}

} // namespace
