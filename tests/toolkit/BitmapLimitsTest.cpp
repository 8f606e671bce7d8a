// Bitmaps whose header claims more pixels than any card could use: refused before any pixel
// memory is taken, however few bytes they are.
#include "toolkit/Exceptions.h"
#include "toolkit/Pictures.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// An 8-bit run-length bitmap of the given size whose only data is "end of bitmap".
QByteArray Rle8(qint32 width, qint32 height) {
    QByteArray info(40, '\0');
    auto* p = reinterpret_cast<uchar*>(info.data());
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(8, p + 14);
    qToLittleEndian<quint32>(1, p + 16); // BI_RLE8
    qToLittleEndian<quint32>(2, p + 20);
    QByteArray palette(256 * 4, '\0');
    const QByteArray data("\x00\x01", 2);
    QByteArray file("BM");
    QByteArray header(12, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    qToLittleEndian<quint32>(quint32(14 + 40 + palette.size() + data.size()), h);
    qToLittleEndian<quint32>(quint32(14 + 40 + palette.size()), h + 8);
    return file + header + info + palette + data;
}

QString ErrorOf(const QByteArray& bytes) {
    try {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(BitmapLimits, AHeaderClaimingMoreThanSixtyFourMillionPixelsIsRefused) {
    const QString refused = QStringLiteral("Bitmap image is not valid");
    EXPECT_EQ(ErrorOf(Rle8(12000, 12000)), refused);
    EXPECT_EQ(ErrorOf(Rle8(12000, -12000)), refused); // top-down
    EXPECT_EQ(ErrorOf(Rle8(1, INT32_MIN)), refused);
    EXPECT_EQ(ErrorOf(Rle8(8192, 8193)), refused);
    // Up to the limit the header is believed.
    EXPECT_EQ(ErrorOf(Rle8(64, 48)), QString());
    TBitmap bitmap;
    bitmap.LoadFromBytes(Rle8(64, 48));
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 48);
}
