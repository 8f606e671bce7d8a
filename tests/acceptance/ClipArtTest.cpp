// Clip-art and background art in the real program: a picture chosen in the image browser lands
// on the card, and background art chosen in its window shows under the card, comes back with the
// card through its side file, and goes with "None".
#include "acceptance/Acceptance.h"
#include "toolkit/Canvas.h"
#include "toolkit/Pictures.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {
const QString BackgroundButton = QStringLiteral("Set or change background art");
const QString Chooser = QStringLiteral("Load  Business Card Background Art");

// A placeable WMF of 3.5 x 2 inches filled with one colour.
QByteArray ColourWmf(int red, int green, int blue) {
    QByteArray out;
    auto word = [&](int v) {
        char b[2];
        qToLittleEndian<qint16>(qint16(v), b);
        out.append(b, 2);
    };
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
    record(0x02FA, {5, 0, 0, 0, 0});
    record(0x02FC, {0, red | (green << 8), blue, 0});
    record(0x012D, {0});
    record(0x012D, {1});
    record(0x041B, {2000, 3500, 0, 0});
    record(0x0000, {});
    return out;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST_F(AcceptanceTest, TheClipArtToolPlacesThePictureChosenInTheBrowser) {
    // The browser opens on the program's current folder.
    TBitmap red;
    red.SetSize(60, 40);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect({0, 0, 60, 40});
    red.ReleaseCanvas();
    const QByteArray bmp = red.SaveToBytes();
    WriteFile(WorkFolder() + QStringLiteral("/Red Box.BMP"), bmp);
    WriteFile(WorkFolder() + QStringLiteral("/notes.txt"), "not a picture");

    StartPrindle();
    ClickControl(Tool, QStringLiteral("Clip Art Tool"));
    Drag(CardPoint(20, 20), CardPoint(140, 100));
    Settle();
    Click(CardPoint(250, 170)); // nothing selected
    Settle();
    // An empty picture: a white box with a black frame.
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(20, 20)), clBlack, 40));
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(80, 60)), clWhite, 40));

    RightClick(CardPoint(80, 60));
    ClickPopupEntry(10); // "Load Image From Disk", after the entries every object has
    WaitForWindow(QStringLiteral("Load Image File (BMP/WMF)"));
    EXPECT_TRUE(FindControls(ListItem, QStringLiteral("notes.txt")).empty());
    ClickControl(ListItem, QStringLiteral("Red Box.BMP"));
    ClickControl(Tool, QStringLiteral("AutoSize"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Load Image File")));
    Click(CardPoint(250, 170));
    Settle();
    // Auto-sized: the red picture is 60 x 40 from the object's corner.
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(50, 40)), clRed, 40));
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(100, 80)), clWhite, 40));

    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); })) << "the card was not saved";
    const std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].ClassName, QStringLiteral("TGImage"));
    EXPECT_EQ(card[0].Bounds, QRect(20, 20, 60, 40));
    EXPECT_TRUE(card[0].Properties.value(QStringLiteral("AutoSize")).toBool());
    EXPECT_TRUE(ReadFile(saved).contains(bmp)) << "the card holds the bitmap file itself";
    EXPECT_EQ(ProgramOutput(), QString());
}

TEST_F(AcceptanceTest, BackgroundArtShowsUnderTheCardComesBackWithItAndGoesWithNone) {
    WriteFile(Folder() + QStringLiteral("/bg/sky.wmf"), ColourWmf(0, 0, 255));
    StartPrindle();
    // The card is found by its white face, which the art covers: find it first, and where it
    // lies in the main window, which comes back where it was.
    const QPoint inWindow = CardRect().topLeft() - MainWindow().Frame.topLeft();
    auto cardPoint = [&](int x, int y) {
        return MainWindow().Frame.topLeft() + inWindow + QPoint(x, y);
    };
    ClickControl(Button, BackgroundButton);
    WaitForWindow(Chooser);
    ClickControl(ListItem, QStringLiteral("sky.wmf"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(Chooser));
    Settle();
    EXPECT_TRUE(ColorNear(ScreenPixel(cardPoint(170, 100)), clBlue, 40));

    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save"));
    Key(QStringLiteral("Return"));
    const QString side = Folder() + QStringLiteral("/saved/BC0001.PRX");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(side); })) << "no side file";
    EXPECT_EQ(QString::fromUtf8(ReadFile(side)).trimmed(),
              QDir(Folder()).filePath(QStringLiteral("bg/sky.wmf")));

    // A new start reopens the card, and its art with it.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Exit"));
    ASSERT_TRUE(WaitForExit());
    StartPrindle();
    Settle();
    EXPECT_TRUE(ColorNear(ScreenPixel(cardPoint(170, 100)), clBlue, 40));

    // "None", then Save: the art and the side file are gone.
    ClickControl(Button, BackgroundButton);
    WaitForWindow(Chooser);
    ClickControl(Button, QStringLiteral("None"));
    ASSERT_TRUE(WaitForWindowGone(Chooser));
    Settle();
    EXPECT_TRUE(ColorNear(ScreenPixel(cardPoint(170, 100)), clWhite, 40));
    Key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(side); })) << "the side file stayed";
    EXPECT_EQ(ProgramOutput(), QString());
}
