// Symbol fonts (Wingdings, Symbol, Webdings): how their character codes 32..255 reach the screen.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <optional>

class QPainter;
class QPaintDevice;

namespace SymbolFonts {

// The Windows code (0..255) of a character as a card file stores it, or -1 when the
// character has no single-byte code.
int CodeOf(QChar ch);
// The character that stands for a code 0..255 in a caption (its Windows-1252 reading).
QChar CharOf(int code);

// True for the family name of Wingdings, whatever its capitals.
bool IsWingdings(const QString& family);
// The Unicode character drawn for a Wingdings code 32..255 (0 for codes outside).
char32_t WingdingsToUnicode(int code);
// The family Wingdings pictures are drawn in.
QString WingdingsStandIn();
// The font whose metrics text in that font has: Wingdings becomes its stand-in.
QFont DisplayFont(const QFont& font);

// True when the installed font of that family carries a Microsoft symbol character map.
bool IsSymbolEncoded(const QString& family);

} // namespace SymbolFonts

// One piece of text ready to be measured and drawn: ordinary text is shaped by Qt in its own
// font; Wingdings text is turned into Unicode pictures drawn in the stand-in font; the codes
// of any other symbol-encoded font are drawn by glyph index, so no fallback font replaces them.
class TTextRun {
public:
    TTextRun(const QFont& font, const QString& text, QPaintDevice* device = nullptr);

    const QFont& Font() const { return font_; }
    const QString& Text() const { return text_; }
    bool ByGlyphIndex() const { return byIndex_; }

    // Measured when first asked for: drawing text needs only its ascent, and shaping a run
    // just to throw its width away costs as much as drawing it.
    int Width() const;
    int Ascent() const { return ascent_; }
    int Height() const { return height_; }

    // Draws with the painter's pen colour, the baseline's left end at the point.
    void Draw(QPainter& painter, const QPointF& baseline) const;

private:
    QFont font_;
    QString text_;
    bool byIndex_ = false;
    QGlyphRun glyphs_;
    std::optional<QFontMetrics> metrics_; // ordinary text: what measures its width
    mutable int width_ = -1;
    int ascent_ = 0;
    int height_ = 0;
};
