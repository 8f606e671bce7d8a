// TFont, TPen and TBrush: drawing attributes with change notification and published properties.
#pragma once

#include "toolkit/Colors.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <functional>

namespace Tk {
Q_NAMESPACE

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
Q_ENUM_NS(TPenMode)

enum TBrushStyle {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
Q_ENUM_NS(TBrushStyle)

enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

// A set of font styles; flag values are 1 << ordinal so set members stream in ascending order.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

} // namespace Tk
Q_DECLARE_OPERATORS_FOR_FLAGS(Tk::TFontStyles)

using namespace Tk;

// Common base: a change notification raised by every setter that changes something.
class TGraphicsObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(TGraphicsObject*)> OnChange;

signals:
    void Changed();

protected:
    void NotifyChange();
};

class TFont : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Tk::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(Tk::TFontStyles Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Pitch", "fpDefault")
public:
    explicit TFont(QObject* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return height_; }
    void SetHeight(int h);
    // Points, kept consistent with Height through PixelsPerInch.
    int Size() const;
    void SetSize(int points);
    QString Name() const { return name_; }
    void SetName(const QString& n);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch p);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles s);
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    // Text angle in tenths of a degree, counter-clockwise; the rotation turns about the
    // top-left of the text cell.
    int Escapement() const { return escapement_; }
    void SetEscapement(int tenths);

    void Assign(const TFont& other);
    bool SameAs(const TFont& other) const;
    // A Qt font for a device whose pixels are those of PixelsPerInch.
    QFont ToQFont() const;

private:
    TColor color_ = clWindowText;
    int height_;
    QString name_ = QStringLiteral("MS Sans Serif");
    TFontPitch pitch_ = fpDefault;
    TFontStyles style_;
    int pixelsPerInch_;
    int escapement_ = 0;
};

class TPen : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(Tk::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(Tk::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("default:Color", "clBlack")
    Q_CLASSINFO("default:Mode", "pmCopy")
    Q_CLASSINFO("default:Style", "psSolid")
    Q_CLASSINFO("default:Width", "1")
public:
    using TGraphicsObject::TGraphicsObject;
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode m);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s);
    int Width() const { return width_; }
    void SetWidth(int w);
    void Assign(const TPen& other);

private:
    TColor color_ = clBlack;
    TPenMode mode_ = pmCopy;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

class TBrush : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(Tk::TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Color", "clWhite")
    Q_CLASSINFO("default:Style", "bsSolid")
public:
    using TGraphicsObject::TGraphicsObject;
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s);
    // A pattern brush: a monochrome 8 x 8 bitmap whose 0 bits take the canvas's text colour and
    // 1 bits its background colour. A null image means no pattern.
    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& mono);
    void Assign(const TBrush& other);

    // An 8 x 8 monochrome pattern from eight row bytes, most significant bit leftmost.
    static QImage MonoPattern(const unsigned char rows[8]);

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    QImage bitmap_;
};

// Pixels per inch of the screen (96 on an ordinary desktop).
int ScreenPixelsPerInch();
// Makes ScreenPixelsPerInch answer ppi instead of asking the screen (0 asks the screen again);
// lets the inch arithmetic be checked at resolutions other than the test machine's.
void OverrideScreenPixelsPerInch(int ppi);
