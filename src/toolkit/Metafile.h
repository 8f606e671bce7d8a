// TMetafile: Windows metafiles (placeable and plain WMF, EMF) kept byte for byte and played
// record by record onto a TCanvas at any size and resolution.
//
// The picture's own coordinates are mapped onto the target rectangle: a WMF's window (its
// placeable bounds until a window record says otherwise), an EMF's frame. Drawing is done with
// QPainter paths in the device's own coordinates, so a printer or PDF gets vectors at its full
// resolution. Records that are not played (EMF+ comments, escapes, flood fills, colour
// management) are stepped over by their size. Every size, count and offset is checked against
// its record before use: a file whose records do not fit is refused when it is loaded, and a
// record whose parameters do not fit is left out when it is played.
#pragma once

#include "toolkit/Pictures.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

class TMetafile : public TGraphic {
public:
    TMetafile() = default;

    QString ClassName() const override { return QStringLiteral("TMetafile"); }
    bool Empty() const override { return bytes_.isEmpty(); }
    // The picture's natural size in screen pixels.
    int Width() const override;
    int Height() const override;
    void Draw(TCanvas& canvas, const TRect& r) const override;
    // The file exactly as it was loaded.
    QByteArray SaveToBytes() const override { return bytes_; }
    // Accepts a placeable WMF, a plain WMF or an EMF; anything else, or records that run past
    // the data, throws Exception("Metafile is not valid") and leaves the metafile as it was.
    void LoadFromBytes(const QByteArray& bytes) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

    void LoadFromFile(const QString& fileName);

    // True for an enhanced metafile (EMF).
    bool Enhanced() const { return layout_.kind == Kind::Emf; }
    // The picture's size in hundredths of a millimetre.
    int MMWidth() const { return layout_.mmWidth; }
    int MMHeight() const { return layout_.mmHeight; }

    // Plays the records with the painter, the picture's frame mapped onto the target rectangle
    // (in the painter's current coordinates).
    void Play(QPainter& painter, const QRectF& target) const;

    enum class Kind { None, Wmf, Emf };
    // Where the records are and how the picture's coordinates relate to its size.
    struct Layout {
        Kind kind = Kind::None;
        bool placeable = false;
        qsizetype recordsStart = 0;   // the first record after the headers
        qsizetype recordsEnd = 0;     // the end of the end-of-file record, or of the data
        int objectSlots = 0;          // WMF object table size, EMF handle count
        QRectF window;                // WMF: the logical rectangle that fills the target
        QRectF frame;                 // EMF: the picture frame in reference device pixels
        QSizeF pixelsPerMM{1.0, 1.0}; // EMF: of the reference device
        int mmWidth = 0;              // hundredths of a millimetre
        int mmHeight = 0;
    };
    const Layout& GetLayout() const { return layout_; }

private:
    QByteArray bytes_;
    Layout layout_;
};
