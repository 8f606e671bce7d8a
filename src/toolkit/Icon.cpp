// TIcon: reading an icon file through Qt's icon reader.
#include "toolkit/Icon.h"

#include "toolkit/Canvas.h"
#include "toolkit/Exceptions.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

void TIcon::LoadFromBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        bytes_.clear();
        image_ = QImage();
        return;
    }
    // An icon file: reserved 0, type 1, and at least one image.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 6 || qFromLittleEndian<quint16>(p) != 0 ||
        qFromLittleEndian<quint16>(p + 2) != 1 || qFromLittleEndian<quint16>(p + 4) == 0)
        throw Exception(QStringLiteral("Icon image is not valid"));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "ico");
    // The largest of the images the file holds is the one shown.
    QImage best;
    do {
        const QImage image = reader.read();
        if (!image.isNull() && image.width() * image.height() > best.width() * best.height())
            best = image;
    } while (reader.jumpToNextImage());
    if (best.isNull()) throw Exception(QStringLiteral("Icon image is not valid"));
    bytes_ = bytes;
    image_ = best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TIcon::Draw(TCanvas& canvas, const TRect& r) const {
    if (image_.isNull() || r.IsEmpty()) return;
    QPainter& p = canvas.Painter();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(r.ToQRect(), image_);
    p.restore();
}
