// Clip-art: the image tool, the browser and its options, painting at zoom, card files, printing.
#include "ObjectsTestSupport.h"
#include "objects/Gbcpanel.h"
#include "objects/Gimage.h"
#include "objects/Gimageb.h"
#include "report/RepDevice.h"
#include "report/RepPrinter.h"
#include "toolkit/Cursors.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Metafile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtEndian>

namespace {

const QString Corpus = QStringLiteral(PRINDLE_SHARED_DIR "/testdata");

// A placeable WMF of one inch square (1000 units): a black hairline from corner to corner and
// a black triangle in the bottom-left half's lower part.
QByteArray HairlineWmf() {
    QByteArray records;
    auto rec = [&](int function, std::initializer_list<int> words) {
        char b[4];
        qToLittleEndian<quint32>(quint32(3 + words.size()), b);
        records.append(b, 4);
        qToLittleEndian<quint16>(quint16(function), b);
        records.append(b, 2);
        for (int w : words) {
            qToLittleEndian<qint16>(qint16(w), b);
            records.append(b, 2);
        }
    };
    rec(0x020B, {0, 0});          // window origin
    rec(0x020C, {1000, 1000});    // window extent
    rec(0x02FA, {0, 0, 0, 0, 0}); // solid black pen, one device pixel
    rec(0x02FC, {0, 0, 0, 0});    // solid black brush
    rec(0x012D, {0});
    rec(0x012D, {1});
    rec(0x0325, {2, 0, 0, 1000, 1000});             // the diagonal
    rec(0x0324, {3, 100, 900, 400, 900, 100, 600}); // the triangle
    rec(0x0000, {});
    QByteArray out;
    char b[4];
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, 1000, 0, 0, 0}) {
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(b, 2);
    }
    for (int v : {1, 9, 0x300}) {
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(b, 2);
    }
    qToLittleEndian<quint32>(quint32((18 + records.size()) / 2), b);
    out.append(b, 4);
    for (int v : {2, 8, 0, 0}) {
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(b, 2);
    }
    return out + records;
}

// Page 1 of a PDF at 600 pixels per inch, the part from (x, y) of w x h pixels; a whole page
// would be too large an image.
QImage RasterisePart(const QString& pdf, int x, int y, int w, int h) {
    const QString prefix = pdf + QStringLiteral(".part");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {"-r", "600", "-png", "-f", "1", "-l", "1", "-singlefile", "-x", QString::number(x),
             "-y", QString::number(y), "-W", QString::number(w), "-H", QString::number(h), pdf,
             prefix});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QImage Filled(int w, int h, QColor color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

class ImageTest : public ObjectsFixture {
protected:
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        card = new TGBusinessCardPanel(owner);
        return card;
    }
    void SetUp() override {
        OverrideScreenPixelsPerInch(96);
        ObjectsFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        startFolder = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(startFolder);
        ObjectsFixture::TearDown();
        OverrideScreenPixelsPerInch(0);
        Screen::SetCursor(crDefault);
    }
    QString WriteBitmap(const QString& name, int w, int h, QColor color = Qt::red) {
        TBitmap b;
        b.SetImage(Filled(w, h, color));
        b.SaveToFile(dir.filePath(name));
        return dir.filePath(name);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    }
    TGImage* AddImage(int l, int t, int w, int h) {
        return Place(new TGImage(form.get()), l, t, w, h);
    }
    // Answers the image browser: opens the file's folder, selects it, sets the options.
    void ChooseInBrowser(const QString& file, std::optional<bool> stretch = {},
                         std::optional<bool> autoSize = {}, int result = mrOk) {
        dialogs.modalAnswers.push_back([=](QDialog& d) {
            auto& browser = dynamic_cast<TGImageBrowser&>(d);
            browser.DirectoryListBox1->SetDirectory(QFileInfo(file).absolutePath());
            browser.FileListBox1->SetFileName(file);
            if (stretch) browser.CBStretch->setChecked(*stretch);
            if (autoSize) browser.CBAutoSize->setChecked(*autoSize);
            return result;
        });
    }

    TGBusinessCardPanel* card = nullptr;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QString startFolder;
};

} // namespace

TEST_F(ImageTest, TheImageToolMakesAnEmptyImageShownAsAFramedWhiteBox) {
    auto* fresh = new TGImage(form.get());
    EXPECT_EQ(fresh->Width(), 105);
    EXPECT_EQ(fresh->Height(), 105);
    EXPECT_TRUE(fresh->Stretch());
    EXPECT_FALSE(fresh->AutoSize());
    delete fresh;

    card->SetPanelState(psImage);
    card->CreateObjectInRect({40, 30, 100, 80});
    ASSERT_EQ(panel->DesignObjects().size(), 1);
    auto* image = qobject_cast<TGImage*>(panel->DesignObjects().first());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->BoundsRect(), (TRect{40, 30, 100, 80}));
    EXPECT_TRUE(image->Picture().Empty());
    panel->ClearSelection();
    const QImage shown = Grab(image);
    EXPECT_EQ(PixelAt(shown, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(shown, 59, 49), clBlack);
    EXPECT_EQ(PixelAt(shown, 30, 25), clWhite);
    // Its menu offers the picture commands after the common ones.
    QStringList captions;
    for (QAction* a : image->ObjectMenu->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions.mid(captions.size() - 3),
              (QStringList{"Load Image From Disk", "Stretch to Fit", "AutoSize"}));
}

TEST_F(ImageTest, AutoSizeTakesTheBitmapsSizeAndZoomStretchesIt) {
    const QString file = WriteBitmap("photo.bmp", 200, 150);
    TGImage* image = AddImage(10, 10, 60, 40);
    ChooseInBrowser(file, false, true);
    changes = 0;
    image->LoadImageFromDiskClick();
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 150);
    EXPECT_TRUE(image->AutoSize());
    EXPECT_FALSE(image->Stretch());
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(image->Opaque()); // a bitmap of exactly its size covers what lies beneath
    // At zoom 1.2 the picture fills the zoomed box, which keeps its zoomed size.
    panel->SetZoom(1.2f);
    QCoreApplication::processEvents();
    EXPECT_EQ(image->Width(), 240);
    EXPECT_EQ(image->Height(), 180);
    const QImage zoomed = Grab(image);
    EXPECT_EQ(BoxOf(zoomed, IsReddish), QRect(0, 0, 240, 180));
    panel->SetZoom(1.0f);
    QCoreApplication::processEvents();
    EXPECT_EQ(image->Width(), 200);
    // A resize ends the exact fit.
    image->SetAutoSize(false);
    image->SetBounds(10, 10, 100, 100);
    EXPECT_FALSE(image->Opaque());
}

TEST_F(ImageTest, StretchAndAutoSizeExcludeEachOther) {
    TGImage* image = AddImage(10, 10, 60, 40);
    image->SetAutoSize(true);
    EXPECT_FALSE(image->Stretch());
    image->SetStretch(true);
    EXPECT_FALSE(image->AutoSize());
    // The menu entries toggle and show the same.
    image->AutoSizeItem->trigger();
    image->UpdateMenu();
    EXPECT_TRUE(image->AutoSizeItem->isChecked());
    EXPECT_FALSE(image->StretchToFitItem->isChecked());
    changes = 0;
    image->StretchToFitItem->trigger();
    image->UpdateMenu();
    EXPECT_TRUE(image->StretchToFitItem->isChecked());
    EXPECT_FALSE(image->AutoSizeItem->isChecked());
    EXPECT_GT(changes, 0) << "the card counts as changed";
    // In the browser, checking one clears the other.
    TGImageBrowser browser(panel->window());
    browser.CBStretch->setChecked(true);
    browser.CBAutoSize->setChecked(true);
    EXPECT_FALSE(browser.CBStretch->isChecked());
    EXPECT_TRUE(browser.PreviewAutoSize());
    browser.CBStretch->setChecked(true);
    EXPECT_FALSE(browser.CBAutoSize->isChecked());
    EXPECT_TRUE(browser.Image1->Stretch());
    // Without AutoSize the preview takes the panel's size less 10.
    EXPECT_EQ(browser.Image1->Width(), browser.Panel1->width() - 10);
    EXPECT_EQ(browser.Image1->Height(), browser.Panel1->height() - 10);
}

TEST_F(ImageTest, WithoutStretchThePictureKeepsItsSizeInTheTopLeftCorner) {
    const QString file = WriteBitmap("small.bmp", 20, 10);
    TGImage* image = AddImage(10, 10, 60, 40);
    ChooseInBrowser(file, false, false);
    image->LoadImageFromDiskClick();
    EXPECT_EQ(BoxOf(Grab(image), IsReddish), QRect(0, 0, 20, 10));
    image->SetStretch(true);
    EXPECT_EQ(BoxOf(Grab(image), IsReddish), QRect(0, 0, 60, 40));
}

TEST_F(ImageTest, AFileThatCannotBeReadChangesNothingAndSaysSo) {
    const QString good = WriteBitmap("good.bmp", 30, 30);
    const QString broken = WriteFile("broken.wmf", QByteArray("\xD7\xCD\xC6\x9A garbage", 13));
    TGImage* image = AddImage(10, 10, 60, 40);
    ChooseInBrowser(good);
    image->LoadImageFromDiskClick();
    ASSERT_FALSE(image->Picture().Empty());
    const QByteArray before = image->Picture().Graphic()->SaveToBytes();
    changes = 0;
    // The browser's preview reports it first, then the object.
    ChooseInBrowser(broken);
    image->LoadImageFromDiskClick();
    EXPECT_EQ(dialogs.messages, (QStringList{"Error loading file!", "Error loading file!"}));
    ASSERT_FALSE(image->Picture().Empty());
    EXPECT_EQ(image->Picture().Graphic()->SaveToBytes(), before);
    EXPECT_EQ(changes, 0);
    // Cancel leaves it alone as well.
    ChooseInBrowser(WriteBitmap("other.bmp", 5, 5), {}, {}, mrCancel);
    image->LoadImageFromDiskClick();
    EXPECT_EQ(image->Picture().Graphic()->SaveToBytes(), before);
}

TEST_F(ImageTest, TheBrowserListsBitmapsAndMetafilesOfAnyCaseAndPreviewsThem) {
    for (const char* name : {"a.bmp", "B.WMF", "c.Bmp", "d.emf", "e.txt", "f.bmp.txt"})
        WriteFile(name, "x");
    WriteBitmap("g.bmp", 40, 20, Qt::blue);
    QDir(dir.path()).mkdir("sub");
    const QString wmf = WriteFile("h.wmf", HairlineWmf());
    TGImageBrowser browser(panel->window());
    browser.DirectoryListBox1->SetDirectory(dir.path());
    QStringList listed;
    for (int i = 0; i < browser.FileListBox1->count(); ++i)
        listed << browser.FileListBox1->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"a.bmp", "B.WMF", "c.Bmp", "g.bmp", "h.wmf"}));
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(browser.windowTitle(), "Load Image File (BMP/WMF)");
    // Choosing a file shows it; a file that cannot be read empties the preview.
    browser.FileListBox1->SetFileName(dir.filePath("g.bmp"));
    EXPECT_EQ(browser.FileListBox1->FileName(), dir.filePath("g.bmp"));
    EXPECT_EQ(browser.Image1->Picture().Width(), 40);
    browser.FileListBox1->SetFileName(wmf);
    EXPECT_EQ(browser.Image1->Picture().Graphic()->ClassName(), "TMetafile");
    browser.FileListBox1->SetFileName(dir.filePath("a.bmp"));
    EXPECT_TRUE(browser.Image1->Picture().Empty());
    EXPECT_EQ(dialogs.messages, QStringList{"Error loading file!"});
    // Help, and the pop-up help of its controls.
    QTest::mouseClick(browser.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(panel->window());
    EXPECT_TRUE(help->Browser()->source().toString().endsWith("40003.html#40003"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Choosing a picture"));
    delete help;
    for (QWidget* w : std::initializer_list<QWidget*>{
             browser.FileListBox1, browser.DirectoryListBox1, browser.DriveComboBox1,
             browser.CBStretch, browser.CBAutoSize, browser.OKButton, browser.Cancelbutton,
             browser.Helpbutton, browser.MouseHelpButton})
        EXPECT_FALSE(w->whatsThis().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(browser.CBStretch->toolTip(), "Stretch image to max display size");
    EXPECT_EQ(browser.CBAutoSize->toolTip(), "AutoSize TImage");
}

TEST_F(ImageTest, TheCurrentFolderComesBackAfterTheBrowser) {
    const QString file = WriteBitmap("x.bmp", 8, 8);
    QDir(dir.path()).mkdir("elsewhere");
    TGImage* image = AddImage(10, 10, 60, 40);
    const QString before = QDir::currentPath();
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        auto& browser = dynamic_cast<TGImageBrowser&>(d);
        browser.DirectoryListBox1->SetDirectory(dir.filePath("elsewhere"));
        EXPECT_NE(QDir::currentPath(), before); // the browser moves the process's folder
        browser.FileListBox1->SetFileName(file);
        return int(mrOk);
    });
    image->LoadImageFromDiskClick();
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(image->Picture().Empty());
}

TEST_F(ImageTest, CardFilesKeepBitmapsAndMetafilesByteForByte) {
    const QString bmp = WriteBitmap("b.bmp", 13, 7, Qt::green);
    const QString wmf = Corpus + "/wmf/wmfpreview/duck.wmf"; // with stale bytes after its end
    TGImage* bitmap = AddImage(10, 10, 60, 40);
    ChooseInBrowser(bmp, false, true);
    bitmap->LoadImageFromDiskClick();
    TGImage* metafile = AddImage(80, 10, 90, 50);
    ChooseInBrowser(wmf, false, false);
    metafile->LoadImageFromDiskClick();
    AddImage(10, 100, 30, 30); // and one without a picture

    // Reading names the objects afresh; from then on saving and reading change nothing, and
    // each picture is in the file whole: its class name and the very file it came from.
    auto saveAndRead = [&](const QString& name) {
        const QString path = dir.filePath(name);
        card->SaveToFile(path);
        card->ClearCard();
        card->LoadFromFile(path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto fileBytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray first = saveAndRead("first.prd");
    const QByteArray second = saveAndRead("second.prd");
    EXPECT_EQ(saveAndRead("third.prd"), second);
    // The class name, a 4-byte count, then the file.
    auto counted = [](const QByteArray& className, const QByteArray& file) {
        QByteArray count(4, '\0');
        qToLittleEndian<quint32>(quint32(file.size()), count.data());
        return char(className.size()) + className + count + file;
    };
    for (const QByteArray& bytes : {first, second}) {
        EXPECT_TRUE(bytes.contains(counted("TBitmap", fileBytes(bmp))));
        EXPECT_TRUE(bytes.contains(counted("TMetafile", fileBytes(wmf))));
        EXPECT_EQ(bytes.count("Picture.Data"), 2);
    }
    // The picture stands where Picture is declared: after AutoSize, before Stretch.
    const qsizetype data = first.indexOf("Picture.Data");
    EXPECT_LT(first.indexOf("AutoSize"), data);
    EXPECT_LT(data, first.indexOf("Stretch"));
    ASSERT_EQ(panel->DesignObjects().size(), 3);
    auto* bitmapBack = qobject_cast<TGImage*>(panel->DesignObjects().at(0));
    auto* metafileBack = qobject_cast<TGImage*>(panel->DesignObjects().at(1));
    ASSERT_TRUE(bitmapBack && metafileBack);
    EXPECT_EQ(bitmapBack->Picture().Graphic()->ClassName(), "TBitmap");
    EXPECT_TRUE(bitmapBack->AutoSize());
    EXPECT_EQ(bitmapBack->Width(), 13);
    EXPECT_EQ(metafileBack->Picture().Graphic()->ClassName(), "TMetafile");
    EXPECT_FALSE(metafileBack->Stretch());
    EXPECT_TRUE(qobject_cast<TGImage*>(panel->DesignObjects().at(2))->Picture().Empty());
}

TEST_F(ImageTest, PrintingFillsTheObjectsBoxInInchesAndLeavesIconsOut) {
    OverrideScreenPixelsPerInch(120);
    TGImage* image = AddImage(24, 36, 60, 30);
    image->SetStretch(false); // on paper the picture fills the box all the same
    auto placed = [&](const QString& file) {
        TPicture p;
        p.LoadFromFile(file);
        image->SetPicture(&p);
    };
    const double x1 = 1.0 + 24 / 120.0, y1 = 2.0 + 36 / 120.0;
    const double x2 = 1.0 + 84 / 120.0, y2 = 2.0 + 66 / 120.0;
    {
        placed(WriteBitmap("p.bmp", 10, 10));
        TRecordingReport report;
        image->PrintOnReport(report, 1.0, 2.0);
        ASSERT_EQ(report.Calls.size(), 1u);
        EXPECT_EQ(report.Calls[0].Op, "DrawBitmapRect");
        const std::vector<double> expected{x1, y1, x2, y2};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(report.Calls[0].Args[i], expected[i]);
    }
    {
        placed(WriteFile("p.wmf", HairlineWmf()));
        TRecordingReport report;
        image->PrintOnReport(report, 1.0, 2.0);
        ASSERT_EQ(report.Calls.size(), 1u);
        EXPECT_EQ(report.Calls[0].Op, "StretchDraw");
        EXPECT_EQ(report.Calls[0].Rect, report.CreateRect(x1, y1, x2, y2));
    }
    {
        // An icon: 16 x 16, 32 bits, shown on screen but not printed.
        QImage icon = Filled(16, 16, Qt::blue);
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(icon.save(&buffer, "ICO"));
        placed(WriteFile("p.ico", ico));
        EXPECT_EQ(image->Picture().Graphic()->ClassName(), "TIcon");
        TRecordingReport report;
        image->PrintOnReport(report, 1.0, 2.0);
        EXPECT_TRUE(report.Calls.empty());
        image->SetStretch(true);
        EXPECT_EQ(BoxOf(Grab(image), [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }),
                  QRect(0, 0, 60, 30));
    }
    image->SetPicture(nullptr);
    TRecordingReport none;
    image->PrintOnReport(none, 1.0, 2.0);
    EXPECT_TRUE(none.Calls.empty());
}

TEST_F(ImageTest, OnPaperAMetafileIsVectorsAtThePrintersResolution) {
    // The PDF printer works at 600 pixels per inch. A metafile's hairline prints one printer
    // pixel wide and no picture is embedded; a bitmap prints as a picture at its inch size.
    TGImage* vector = AddImage(0, 0, 96, 96);
    TPicture wmf;
    wmf.LoadFromFile(WriteFile("v.wmf", HairlineWmf()));
    vector->SetPicture(&wmf);
    TGImage* bitmap = AddImage(48, 120, 96, 48);
    TPicture bmp;
    bmp.LoadFromFile(WriteBitmap("r.bmp", 200, 150));
    bitmap->SetPicture(&bmp);

    auto print = [&](TGImage* what, const QString& pdf) {
        TOutputDevice& device = OutputDevice();
        device.SetPrinterSources(false, true);
        device.SetOutputFileName(pdf);
        device.SetPrinterIndex(0);
        TPrinterReport report;
        report.OnPrint = [&](QObject*) { what->PrintOnReport(report, 1.0, 1.0); };
        report.Execute();
        device.SetOutputFileName(QString());
        device.SetPrinterSources(true, true);
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString vectorPdf = dir.filePath("vector.pdf"), bitmapPdf = dir.filePath("bitmap.pdf");
    const QByteArray vectorBytes = print(vector, vectorPdf);
    const QByteArray bitmapBytes = print(bitmap, bitmapPdf);
    ASSERT_FALSE(vectorBytes.isEmpty());
    EXPECT_FALSE(vectorBytes.contains("/Subtype /Image"));
    EXPECT_TRUE(bitmapBytes.contains("/Subtype /Image"));

    // Page pixels from (0, 0) to (1500, 1500).
    const QImage page = RasterisePart(vectorPdf, 0, 0, 1500, 1500);
    ASSERT_FALSE(page.isNull());
    // The one-inch picture lies at (1, 1) inch: its diagonal runs from (600, 600) to
    // (1200, 1200), each row crossed by at most 2 dark pixels right on the diagonal.
    int rows = 0;
    for (int y = 650; y < 940; y += 7) {
        int dark = 0, first = -1;
        for (int x = 600; x < 1200; ++x)
            if (IsDark(page.pixel(x, y))) {
                if (first < 0) first = x;
                ++dark;
            }
        EXPECT_LE(dark, 2) << "row " << y;
        EXPECT_NEAR(first, y, 2) << "row " << y;
        ++rows;
    }
    EXPECT_GT(rows, 30);
    // The triangle's slanting right edge (x = y - 300 on the page) steps by single printer
    // pixels, not by the six of a screen pixel.
    int previous = -1, biggestStep = 0, edgeRows = 0;
    for (int y = 975; y < 1130; ++y) {
        int right = -1;
        for (int x = 650; x < y - 100; ++x)
            if (IsDark(page.pixel(x, y))) right = x;
        if (right < 0) continue;
        EXPECT_NEAR(right, y - 300, 3) << "row " << y;
        if (previous >= 0) biggestStep = std::max(biggestStep, std::abs(right - previous));
        previous = right;
        ++edgeRows;
    }
    EXPECT_GT(edgeRows, 100);
    EXPECT_LE(biggestStep, 2);

    // The bitmap: 96 x 48 pixels at 96 per inch, from (1.5, 2.25) inch: 600 x 300 printer pixels.
    const QImage bitmapPage = RasterisePart(bitmapPdf, 0, 0, 1800, 1800);
    ASSERT_FALSE(bitmapPage.isNull());
    const QRect red = BoxOf(bitmapPage, IsReddish);
    EXPECT_NEAR(red.left(), 900, 2);
    EXPECT_NEAR(red.top(), 1350, 2);
    EXPECT_NEAR(red.width(), 600, 3);
    EXPECT_NEAR(red.height(), 300, 3);
}
