// Named colours, system colours through the Qt palette, and TColor <-> QColor.
#include "toolkit/Colors.h"

#include <QApplication>
#include <QPalette>
#include <array>

namespace {

// One entry of the name table: the identifier as it is spelled in text, and its colour value.
struct NamedColor {
    const char* name;
    TColor value;
};

// Both lookups walk this table in order. If two entries hold the same value, ColorToIdent returns
// the earlier name.
constexpr std::array<NamedColor, 42> kNamedColors{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
}};

// Maps the low byte of a system colour to a role of the application palette. Without an
// application instance, a default QPalette is used. Several indexes share a role: 0, 10, 11 and 15
// all give Button, so they resolve to the same RGB. Any index above 24 gives black.
QColor PaletteColor(int index) {
    const QPalette pal = QApplication::instance() ? QApplication::palette() : QPalette();
    switch (index) {
    case 0: return pal.color(QPalette::Button);         // scroll bar
    case 1: return pal.color(QPalette::Window);         // desktop
    case 2: return pal.color(QPalette::Highlight);      // active caption
    case 3: return pal.color(QPalette::Mid);            // inactive caption
    case 4: return pal.color(QPalette::Window);         // menu
    case 5: return pal.color(QPalette::Base);           // window
    case 6: return pal.color(QPalette::Shadow);         // window frame
    case 7: return pal.color(QPalette::WindowText);     // menu text
    case 8: return pal.color(QPalette::Text);           // window text
    case 9: return pal.color(QPalette::HighlightedText);// caption text
    case 10: return pal.color(QPalette::Button);        // active border
    case 11: return pal.color(QPalette::Button);        // inactive border
    case 12: return pal.color(QPalette::Mid);           // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);        // button face
    case 16: return pal.color(QPalette::Dark);          // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return pal.color(QPalette::Light);         // button highlight
    case 21: return pal.color(QPalette::Shadow);        // 3-D dark shadow
    case 22: return pal.color(QPalette::Midlight);      // 3-D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return Qt::black;
    }
}

} // namespace

// Returns the first table name whose value equals the colour exactly, or nullopt when no entry
// matches.
std::optional<QString> ColorToIdent(TColor color) {
    for (const auto& c : kNamedColors)
        if (c.value == color) return QString::fromLatin1(c.name);
    return std::nullopt;
}

// Letter case is ignored, so "CLRED" and "clred" both give clRed. Returns nullopt for an unknown
// identifier.
std::optional<TColor> IdentToColor(const QString& ident) {
    for (const auto& c : kNamedColors)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    return std::nullopt;
}

// A system colour is resolved through the palette by its low byte only. Any other colour keeps
// just its low three bytes; for example, 0x020000FF becomes 0x000000FF.
TColor ColorToRGB(TColor color) {
    if (IsSystemColor(color)) return FromQColor(PaletteColor(color & 0xFF));
    return color & 0x00FFFFFF;
}

// A TColor packs red in bits 0-7, green in 8-15 and blue in 16-23. For example, 0x00FF8000 gives
// red 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The reverse packing of ToQColor. Alpha is dropped and the top byte is always zero, so the result
// never has a system colour's high byte.
TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}
