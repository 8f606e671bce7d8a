// Background art: the chooser and its preselection, None and Cancel, the side file, and the
// picture under the card on screen and on paper.
#include "MainScreenFixture.h"
#include "app/Loadbg.h"
#include "objects/Gbcshape.h"
#include "printing/PdfPages.h"
#include "printing/Printlbl.h"
#include "printing/Selectsl.h"
#include "report/RepDevice.h"
#include "toolkit/HelpWindow.h"

#include <QDir>
#include <QLocale>
#include <QTextBrowser>
#include <QToolButton>
#include <QtEndian>
#include <cmath>

namespace {

// A placeable WMF of 3.5 x 2 inches filled with one colour (red, green, blue).
QByteArray ColourWmf(int red, int green, int blue) {
    // Builds the file as a list of little-endian 16-bit words: a fixed header, then a list of
    // records, each made by the helper below.
    QByteArray out;
    // The low 16 bits of each value are written low byte first on any host, so header values above
    // 0x7FFF come out with the same bits.
    auto word = [&](int v) {
        char b[2];
        qToLittleEndian<qint16>(qint16(v), b);
        out.append(b, 2);
    };
    // The size of each record is counted in 16-bit words: a 32-bit size (low word, then a zero
    // high word), one function word, then the parameters. For example, record(0x020B, {0, 0})
    // writes 5, 0, 0x020B, 0, 0, which is ten bytes.
    auto record = [&](int function, std::initializer_list<int> words) {
        word(int(3 + words.size()));
        word(0);
        word(function);
        for (int w : words)
            word(w);
    };
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, 3500, 2000, 1000, 0, 0, 0})
        word(v);
    for (int v : {1, 9, 0x300, 0, 0, 2, 8, 0, 0})
        word(v);
    record(0x020B, {0, 0});
    record(0x020C, {2000, 3500});
    record(0x02FA, {5, 0, 0, 0, 0});                  // no outline
    // The colour takes two parameter words: red in the low byte and green in the high byte of the
    // first, blue in the second. ColourWmf(0, 255, 0) gives 0xFF00 and 0.
    record(0x02FC, {0, red | (green << 8), blue, 0}); // solid brush
    record(0x012D, {0});
    record(0x012D, {1});
    record(0x041B, {2000, 3500, 0, 0}); // the whole picture
    // This record has no parameters, so it is three words long.
    record(0x0000, {});
    return out;
}

class BackgroundArtTest : public MainScreenFixture {
protected:
    // Callers append file names to this path with no separator between them.
    QString Bg() const { return ProgramSubfolder(QStringLiteral("BG")); }
    // The parent folders are created first. A failed open only records a non-fatal expectation,
    // and the path is still returned so the test can go on.
    QString Write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Save As answers point here, so the card and its side file both land in this folder.
    QString Saved(const QString& name) const { return folder.filePath("saved/" + name); }
    TCardPanel* Panel() const { return main->BusinessCardPanel; }
    // Answers the chooser with a function of it; returns its modal result.
    void Answer(std::function<int(TLoadBackGround&)> f) {
        // Answers are queued in the order the dialogs are expected to open. If a different dialog
        // opens, the expectation fails and Cancel is returned so the program does not hang on it.
        dialogs.modalAnswers.push_back([f](QDialog& form) {
            auto* d = qobject_cast<TLoadBackGround*>(&form);
            EXPECT_NE(d, nullptr) << form.metaObject()->className();
            return d ? f(*d) : int(mrCancel);
        });
    }
    // Chooses a picture as a user does: selects it in the list and presses Ok.
    void Choose(const QString& path) {
        Answer([path](TLoadBackGround& d) {
            // The modal result is read only after OK, because OK may refuse and leave the result
            // at 0.
            d.FileListBox1->SetFileName(path);
            d.OKButtonClick();
            return d.result();
        });
    }
    QColor CardCentre() {
        // Pending paints run before the grab; without this the panel could still show its previous
        // picture.
        QCoreApplication::processEvents();
        return QColor(Panel()->grab().toImage().pixel(Panel()->width() / 2, Panel()->height() / 2));
    }
};

} // namespace

TEST_F(BackgroundArtTest, TheChooserOpensOnThePictureFolderAndOkWantsAPicture) {
    Start();
    // The empty .bmp is still listed: the listing filters by extension, ignoring letter case, and
    // excludes .txt and .emf.
    Write(Bg() + "one.bmp", QByteArray());
    const QString red = Write(Bg() + "Red.WMF", ColourWmf(255, 0, 0));
    Write(Bg() + "notes.txt", "x");
    Write(Bg() + "photo.emf", "x");
    Answer([&](TLoadBackGround& d) {
        EXPECT_EQ(d.windowTitle(), "Load  Business Card Background Art (BMP/WMF)");
        EXPECT_EQ(QDir(d.FileListBox1->Directory()), QDir(Bg()));
        QStringList listed;
        for (int i = 0; i < d.FileListBox1->count(); ++i)
            listed << d.FileListBox1->item(i)->text();
        EXPECT_EQ(listed, (QStringList{"one.bmp", "Red.WMF"}));
        EXPECT_TRUE(d.FileListBox1->FileName().isEmpty());
        // Ok without a picture only beeps, and the window stays.
        d.OKButtonClick();
        EXPECT_EQ(dialogs.beeps, 1);
        EXPECT_EQ(d.result(), 0);
        d.FileListBox1->SetFileName(red);
        // Selecting the file loads its preview straight away, as a metafile.
        EXPECT_EQ(d.Image1->Picture().Graphic()->ClassName(), "TMetafile");
        d.OKButtonClick();
        return d.result();
    });
    main->SetBackgroundArtButton->click();
    // The queued answer was used, so the button really did open the chooser.
    EXPECT_TRUE(dialogs.modalAnswers.empty());
    EXPECT_EQ(main->BackgroundArtFile, red);
    EXPECT_TRUE(main->ChangesMade);
    EXPECT_FALSE(Panel()->ColorPicture().Empty());
    // The card shows the picture beneath its objects.
    const QColor shown = CardCentre();
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
}

TEST_F(BackgroundArtTest, NoneTakesTheArtOffAndCancelOrEscChangesNothing) {
    Start();
    // "None" on a card without art still counts as a change.
    Answer([](TLoadBackGround& d) {
        d.NoneButtonClick();
        return d.result();
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    EXPECT_TRUE(main->ChangesMade);
    EXPECT_TRUE(main->BackgroundArtFile.isEmpty());

    // The flag is cleared so the following Esc and Cancel can be seen to leave it unset.
    main->SetChangesMade(false);
    const QString green = Write(Bg() + "green.wmf", ColourWmf(0, 255, 0));
    Choose(green);
    main->mnuSetorChangeBackgroundArt->trigger();
    ASSERT_EQ(main->BackgroundArtFile, green);
    main->SetChangesMade(false);
    // Esc is Cancel, not None; the Cancel button likewise.
    Answer([](TLoadBackGround& d) {
        // The key press goes to a shown dialog so that its Esc handling runs.
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    Answer([](TLoadBackGround& d) {
        d.CancelbuttonClick();
        return d.result();
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    EXPECT_EQ(main->BackgroundArtFile, green);
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_GT(CardCentre().green(), 200);

    Answer([](TLoadBackGround& d) {
        d.NoneButtonClick();
        return d.result();
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    EXPECT_TRUE(main->BackgroundArtFile.isEmpty());
    EXPECT_TRUE(Panel()->ColorPicture().Empty());
    // Once the art is off, the card centre shows plain white, not the old green.
    EXPECT_EQ(CardCentre(), QColor(Qt::white));
}

TEST_F(BackgroundArtTest, TheSideFileKeepsTheArtAndGoesAfterNone) {
    Start();
    const QString blue = Write(Bg() + "blue.wmf", ColourWmf(0, 0, 255));
    Choose(blue);
    main->mnuSetorChangeBackgroundArt->trigger();
    // Supplies the path the Save As prompt returns.
    dialogs.fileAnswers.push_back(Saved("BC0001.PRD"));
    main->mnuSaveAsClick();
    QFile side(Saved("BC0001.PRX"));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    // The side file next to the .PRD holds the art's full path as text.
    EXPECT_EQ(QString::fromUtf8(side.readAll()).trimmed(), blue);
    side.close();
    // Opened again, the card has its art back.
    main->New1Click();
    EXPECT_TRUE(Panel()->ColorPicture().Empty());
    main->OpenBCFile(Saved("BC0001.PRD"));
    EXPECT_EQ(main->BackgroundArtFile, blue);
    EXPECT_GT(CardCentre().blue(), 200);
    // "None", then Save: the side file is gone.
    Answer([](TLoadBackGround& d) {
        d.NoneButtonClick();
        return d.result();
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    main->mnuSaveClick();
    EXPECT_FALSE(QFile::exists(Saved("BC0001.PRX")));
}

TEST_F(BackgroundArtTest, TheCardsPictureIsPreselectedWhereverItIsOrByNameInThePictureFolder) {
    Start();
    const QString elsewhere = Write(folder.filePath("art/Sky.bmp"), QByteArray());
    {
        // A real 20 by 10 bitmap replaces the empty file, so the preview has a width to check.
        TBitmap b(20, 10);
        b.SaveToFile(elsewhere);
    }
    // The path is set directly, so the chooser has to open in that file's own folder.
    main->BackgroundArtFile = elsewhere;
    Answer([&](TLoadBackGround& d) {
        EXPECT_EQ(QDir(d.FileListBox1->Directory()), QDir(folder.filePath("art")));
        EXPECT_EQ(d.FileListBox1->FileName(), elsewhere);
        EXPECT_EQ(d.Image1->Picture().Width(), 20); // shown at once
        return int(mrCancel);
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    // Moved into the picture folder (under a name of other letter case): found there.
    QDir().mkpath(Bg());
    // The different letter case checks that the file is found by name regardless of case, and is
    // shown under its real name.
    ASSERT_TRUE(QFile::rename(elsewhere, Bg() + "SKY.bmp"));
    Answer([&](TLoadBackGround& d) {
        EXPECT_EQ(QDir(d.FileListBox1->Directory()), QDir(Bg()));
        EXPECT_EQ(d.FileListBox1->FileName(), QDir(Bg()).filePath("SKY.bmp"));
        return int(mrCancel);
    });
    main->mnuSetorChangeBackgroundArt->trigger();
    EXPECT_TRUE(dialogs.modalAnswers.empty());
}

TEST_F(BackgroundArtTest, APictureThatCannotBeReadIsReportedAndChangesNothing) {
    Start();
    const QString good = Write(Bg() + "good.wmf", ColourWmf(255, 0, 0));
    // Forty bytes of 0x01 are not a picture the reader accepts.
    const QString broken = Write(Bg() + "broken.wmf", QByteArray(40, '\x01'));
    Choose(good);
    main->mnuSetorChangeBackgroundArt->trigger();
    // Clearing both means only this second choice's messages and changes are counted.
    main->SetChangesMade(false);
    dialogs.messages.clear();
    Choose(broken);
    main->mnuSetorChangeBackgroundArt->trigger();
    // The preview says so first; confirming it anyway gets the picture reader's own message.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], "Error loading file!");
    EXPECT_EQ(dialogs.messages[1], "Metafile is not valid");
    EXPECT_EQ(main->BackgroundArtFile, good);
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_GT(CardCentre().red(), 200);
}

TEST_F(BackgroundArtTest, HelpAndPopUpHelpOfTheChooser) {
    Start();
    // The chooser is built directly rather than shown modally, so its buttons and help texts can
    // be inspected.
    TLoadBackGround d(main.get());
    QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(main.get());
    EXPECT_TRUE(help->Browser()->source().toString().endsWith("2101.html#2101"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Background art"));
    for (QWidget* w : std::initializer_list<QWidget*>{d.FileListBox1, d.Panel1, d.OKButton,
                                                      d.Cancelbutton, d.NoneButton, d.Helpbutton})
        EXPECT_FALSE(w->whatsThis().isEmpty()) << w->objectName().toStdString();
    // Only the pop-up help button lacks a help text.
    EXPECT_TRUE(d.MouseHelpButton->whatsThis().isEmpty());
    EXPECT_TRUE(d.OKButton->isDefault());
}

TEST_F(BackgroundArtTest, OnPaperTheArtLiesUnderEveryCardAsVectors) {
    // The default locale is pinned to US English for printing and restored afterwards; the
    // positions checked below assume Letter paper.
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString pdf = folder.filePath("sheet.pdf");
    // The output device is set up before Start and put back once printing ends, so later tests
    // print as usual.
    OutputDevice().SetPrinterSources(false, true);
    OutputDevice().SetOutputFileName(pdf);
    OutputDevice().SetPrinterIndex(0);
    Start();
    Choose(Write(Bg() + "red.wmf", ColourWmf(255, 0, 0)));
    main->mnuSetorChangeBackgroundArt->trigger();
    // A black box in the card's top-left quarter, above the art.
    main->DrawRectanglebutton->click();
    Panel()->CreateObjectInRect({0, 0, 80, 40});
    // The object just created is the last design object.
    auto* box = qobject_cast<TBCShapes*>(Panel()->DesignObjects().last());
    ASSERT_NE(box, nullptr);
    // The box covers exactly the card's top-left quarter, leaving the rest of the art visible.
    box->SetBounds(0, 0, Panel()->width() / 2, Panel()->height() / 2);
    box->Brush()->SetColor(clBlack);
    // One card, in position 1.
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* d = qobject_cast<TSelectSpecificLabels*>(&form);
        if (!d) return int(mrCancel);
        d->show();
        d->SelectnoneClick();
        d->PaintBox1MouseDown(mbLeft, 24, 19);
        d->OKbuttonClick();
        return d->result();
    });
    // The second dialog is the print window. The test waits up to a minute for the job to finish,
    // and closes the window with Cancel if it is still open.
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* window = qobject_cast<TLabelPrinter*>(&form);
        if (!window) return int(mrCancel);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->JobDone(); }, 60000));
        QCoreApplication::processEvents();
        if (window->isVisible()) window->CancelButton->click();
        return window->result();
    });
    main->PrintButton->click();
    OutputDevice().SetOutputFileName(QString());
    OutputDevice().SetPrinterSources(true, true);
    QLocale::setDefault(savedLocale);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An image object in the PDF would mean the art was pasted as a bitmap.
    EXPECT_FALSE(file.readAll().contains("/Subtype /Image")); // drawn, not pasted as a picture
    const QImage page = RasterisePdfPage(pdf, 1, 600, false);
    ASSERT_FALSE(page.isNull());
    // Position 1's card: its top-left corner lies near (0.75, 0.5) inch on Letter paper.
    auto at = [&](double x, double y) {
        // Inches become 600 dpi pixels: (3.35, 2.0) inches is pixel (2010, 1200).
        return QColor(page.pixel(int(std::lround(x * 600)), int(std::lround(y * 600))));
    };
    // 2.6 by 1.5 inches into the 3.5 by 2 inch card lies outside the box's quarter, which reaches
    // 1.75 by 1 inch; 0.5 by 0.4 inches lies inside the box.
    const QColor art = at(0.75 + 2.6, 0.5 + 1.5), covered = at(0.75 + 0.5, 0.5 + 0.4);
    EXPECT_GT(art.red(), 200);
    EXPECT_LT(art.green(), 60);
    EXPECT_LT(covered.red(), 60) << "the box lies above the art";
    EXPECT_EQ(at(0.3, 0.3), QColor(Qt::white)); // outside the card
}
