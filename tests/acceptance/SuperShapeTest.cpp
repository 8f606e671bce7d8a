// The SuperShape tool and its properties dialog on the desktop: a star with a gradient surface
// and a shadow, kept by Save, shown again after reopening, and printed.
#include "acceptance/Acceptance.h"

#include <QFile>
#include <QMap>

namespace {

bool Reddish(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool Bluish(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < qBlue(c) - 60 && qGreen(c) < qBlue(c) - 60;
}

int Count(const QImage& img, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

class SuperShapeAcceptance : public AcceptanceTest {
protected:
    // Opens a drop-down list at a point and picks an entry by typing its start.
    void ChooseAt(QPoint list, const QString& entry) {
        Click(list);
        Settle();
        Type(entry);
        Key(QStringLiteral("Return"));
        Settle();
    }
    // A drop-down list is known to the accessibility tree by the entry it shows.
    void Choose(const QString& shown, const QString& entry) {
        ChooseAt(WaitForControl(Combo, shown).Extents.center(), entry);
    }
    // Lists that show the same entry are told apart by their label: the list beside the label,
    // in the column of another list of the same group.
    void ChooseBeside(const QString& label, const QString& shownInColumn, const QString& entry) {
        const QRect l = WaitForControl(QStringLiteral("label"), label).Extents;
        const QRect column = WaitForControl(Combo, shownInColumn).Extents;
        ChooseAt(QPoint(column.center().x(), l.center().y()), entry);
    }
    // The star on the card as the screen shows it.
    QImage CardShot() { return Screenshot().copy(CardRect()); }
};

TEST_F(SuperShapeAcceptance, StarWithGradientAndShadowIsKeptAndPrinted) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Supershape tool"));
    Drag(CardPoint(20, 20), CardPoint(140, 100));
    Settle();
    // A new SuperShape: a black outline, transparent inside.
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(20, 60)), clBlack, 40));
    EXPECT_TRUE(ColorNear(ScreenPixel(CardPoint(80, 60)), clWhite, 10));

    RightClick(CardPoint(80, 60));
    ClickPopupEntry(10); // "Properties", after the entries every object has
    WaitForWindow(QStringLiteral("Super Shape Properties"));
    Choose(QStringLiteral("Rectangle"), QStringLiteral("Star"));
    Choose(QStringLiteral("Transparent"), QStringLiteral("Gradient"));
    ChooseBeside(QStringLiteral("To Color"), QStringLiteral("Up"), QStringLiteral("Blu"));
    Choose(QStringLiteral("None"), QStringLiteral("Lower R"));
    ChooseBeside(QStringLiteral("Shadow Color"), QStringLiteral("Lower Right"),
                 QStringLiteral("Red"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Super Shape Properties")));
    Settle();
    const QImage shown = CardShot();
    EXPECT_GT(Count(shown, Reddish), 100) << "no shadow on the card";
    EXPECT_GT(Count(shown, Bluish), 100) << "no gradient on the card";

    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); })) << "the card was not saved";
    Settle();
    const std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].ClassName, QStringLiteral("TSuperShape"));
    EXPECT_EQ(card[0].Bounds, QRect(20, 20, 120, 80));
    EXPECT_EQ(card[0].Properties.value("Shape").toString(), QStringLiteral("gstStar"));
    EXPECT_EQ(card[0].Properties.value("SurfaceType").toString(), QStringLiteral("stGradientFill"));
    EXPECT_EQ(card[0].Properties.value("ShadowOrient").toString(), QStringLiteral("soLowerRight"));
    EXPECT_EQ(card[0].Properties.value("ShadowColor").toInt(), clRed);
    EXPECT_EQ(card[0].Properties.value("GradientToColor").toInt(), clBlue);

    // Start again: the card comes back as it was saved.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Exit"));
    ASSERT_TRUE(WaitForExit());
    StartPrindle();
    Settle();
    const QImage reopened = CardShot();
    EXPECT_GT(Count(reopened, Reddish), 100) << "the shadow did not come back";
    EXPECT_GT(Count(reopened, Bluish), 100) << "the gradient did not come back";

    // Print one sheet to a PDF file: every card of the sheet shows the star.
    ClickControl(Button, QStringLiteral("Print"));
    WaitForWindow(QStringLiteral("Print Cards"));
    ClickControl(Button, QStringLiteral("Ok"));
    const QString pdf = WorkFolder() + QStringLiteral("/sheet.pdf");
    WaitForWindow(QStringLiteral("Print to PDF File"));
    Key(QStringLiteral("ctrl+a"));
    Type(pdf);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && QFile(pdf).size() > 0; }, 20000))
        << "nothing was printed";
    ASSERT_TRUE(WaitUntil([&] { return PdfPageCount(pdf) == 1; }, 20000));
    const QImage page = RasterisePdf(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    // Ten cards, two columns of five, 2 inches apart: each with its red shadow and its blue
    // gradient.
    QMap<int, int> shadows, gradients;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const int card = (y / 200) * 2 + (x < page.width() / 2 ? 0 : 1);
            if (Reddish(page.pixel(x, y))) ++shadows[card];
            if (Bluish(page.pixel(x, y))) ++gradients[card];
        }
    int printed = 0;
    for (auto it = shadows.cbegin(); it != shadows.cend(); ++it)
        if (it.value() > 100 && gradients.value(it.key()) > 500) ++printed;
    EXPECT_EQ(printed, 10);
}

} // namespace
