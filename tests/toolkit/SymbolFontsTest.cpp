// Symbol fonts on a canvas: Wingdings codes as Unicode pictures, other symbol fonts by glyph index.
#include "toolkit/SymbolFonts.h"
#include "support/TestSupport.h"
#include "toolkit/Canvas.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

int InkOf(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelAt(img, x, y) != clWhite) ++n;
    return n;
}

QImage CanvasText(const QString& family, const QString& text) {
    QImage img = White(80, 80);
    TCanvas c(&img);
    c.Brush().SetStyle(bsClear);
    c.Font().SetName(family);
    c.Font().SetHeight(-48);
    c.TextOut(10, 10, text);
    return img;
}

} // namespace

TEST(SymbolFonts, WingdingsTableComesFromTheCompiledInData) {
    struct Case {
        int code;
        char32_t unicode;
    } const cases[] = {{32, 0x20},    {74, 0x263A},  {91, 0x262F}, {128, 0x1F10B}, {254, 0x1F5F9},
                       {127, 0x25AF}, {255, 0x229E}, {31, 0},      {256, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SymbolFonts::WingdingsToUnicode(c.code), c.unicode) << c.code;
    EXPECT_TRUE(SymbolFonts::IsWingdings("WingDings"));
    EXPECT_FALSE(SymbolFonts::IsWingdings("Wingdings 2"));
}

TEST(SymbolFonts, CodesFollowTheCardFileCodePage) {
    for (int code = 32; code <= 255; ++code)
        EXPECT_EQ(SymbolFonts::CodeOf(SymbolFonts::CharOf(code)), code) << code;
    EXPECT_EQ(SymbolFonts::CharOf(0x80), QChar(0x20AC));
    EXPECT_EQ(SymbolFonts::CodeOf(QChar(0x4E2D)), -1);
}

TEST(SymbolFonts, WingdingsCodeShowsTheSymbolaPicture) {
    // 'J' is the Wingdings smiling face.
    const QImage drawn = CanvasText("Wingdings", "J");
    QImage expected = White(80, 80);
    {
        QFont symbola("Symbola");
        symbola.setPixelSize(48);
        symbola.setStyleStrategy(QFont::NoFontMerging);
        symbola.setHintingPreference(QFont::PreferFullHinting);
        QPainter p(&expected);
        p.setFont(symbola);
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 10 + QFontMetrics(symbola).ascent()), QString(QChar(0x263A)));
    }
    EXPECT_GT(InkOf(drawn), 100);
    EXPECT_EQ(drawn, expected);
    // Not the letter of an ordinary font either.
    EXPECT_NE(drawn, CanvasText("DejaVu Sans", "J"));
}

TEST(SymbolFonts, WingdingsExtentIsThePicturesExtent) {
    QImage img = White(10, 10);
    TCanvas c(&img);
    c.Font().SetName("Wingdings");
    c.Font().SetHeight(-48);
    QFont symbola("Symbola");
    symbola.setPixelSize(48);
    const QFontMetrics fm(symbola);
    EXPECT_EQ(c.TextWidth("J"), fm.horizontalAdvance(QString(QChar(0x263A))));
    EXPECT_EQ(c.TextHeight("J"), fm.height());
    const TTextMetric tm = c.GetTextMetrics();
    EXPECT_EQ(tm.tmAscent, fm.ascent());
    EXPECT_EQ(tm.tmDescent, fm.descent());
    // A positive height is the cell height of the font the pictures come from (to the
    // pixel, as for any font).
    c.Font().SetHeight(40);
    EXPECT_NEAR(c.GetTextMetrics().tmHeight, 40, 1);
}

TEST(SymbolFonts, SymbolEncodedFontDrawsItsOwnGlyphs) {
    // Webdings keeps its pictures at U+F0xx only (the fonts-wine one has codes '0'..'6', the
    // window buttons); Liberation Sans and the Unicode
    // Symbol of fonts-wine are ordinary fonts.
    EXPECT_TRUE(SymbolFonts::IsSymbolEncoded("Webdings"));
    EXPECT_FALSE(SymbolFonts::IsSymbolEncoded("Liberation Sans"));
    EXPECT_FALSE(SymbolFonts::IsSymbolEncoded("No Such Font Anywhere"));

    const TTextRun run(QFont("Webdings"), "01");
    EXPECT_TRUE(run.ByGlyphIndex());
    EXPECT_GT(run.Width(), 0);

    const QImage a = CanvasText("Webdings", "0");
    const QImage b = CanvasText("Webdings", "1");
    EXPECT_GT(InkOf(a), 100);
    EXPECT_GT(InkOf(b), 100);
    EXPECT_NE(a, b);
    EXPECT_NE(a, CanvasText("Liberation Sans", "0"));
}
