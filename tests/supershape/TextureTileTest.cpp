// TwiaTile: the tiled preview of the texture browser, plain and with a transparent colour.
#include "SuperShapeTestSupport.h"

#include "objects/WiaTile.h"

namespace {

TEST(TextureTile, TilesFromTheTopLeftAndClipsTheLastRowAndColumn) {
    QImage img = Filled(8, 8, qRgb(255, 255, 255));
    img.setPixel(7, 7, qRgb(255, 0, 0));
    TBitmap tile;
    tile.SetImage(img);
    QWidget host;
    host.resize(300, 300);
    auto* t = new TwiaTile(&host);
    EXPECT_EQ(t->size(), QSize(64, 64));
    t->SetBounds(0, 0, 231, 215);
    t->SetImage(&tile);
    const QImage shown = t->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 231 = 28 x 8 + 7 and 215 = 26 x 8 + 7: 29 x 27 tiles, the last ones cut before their
    // red corner.
    int reds = 0;
    for (int y = 0; y < 215; ++y)
        for (int x = 0; x < 231; ++x)
            if (PixelAt(shown, x, y) == clRed) {
                ++reds;
                EXPECT_EQ(x % 8, 7);
                EXPECT_EQ(y % 8, 7);
            }
    EXPECT_EQ(reds, 28 * 26);
    EXPECT_EQ(PixelAt(shown, 230, 214), clWhite);
    EXPECT_EQ(t->TranColor(), clWhite); // the bottom-left pixel

    // Transparent: the white of the tile lets the background through; turning it off brings
    // the tile's own colours back.
    t->SetTransparent(true);
    EXPECT_EQ(t->Mask().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(t->Mask().pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(t->Image().Image().pixel(0, 0), qRgb(0, 0, 0));
    QImage onBlue = Filled(231, 215, qRgb(0, 0, 255));
    t->render(&onBlue, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(PixelAt(onBlue, 3, 3), clBlue);
    EXPECT_EQ(PixelAt(onBlue, 7, 7), clRed);
    t->SetTransparent(false);
    EXPECT_EQ(t->Image().Image().pixel(0, 0), qRgb(255, 255, 255));
    // No image: nothing to tile.
    t->SetImage(nullptr);
    EXPECT_TRUE(t->Image().Empty());
}

} // namespace
