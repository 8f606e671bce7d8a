// The main window's button glyphs, drawn in code so they stay crisp at any scale.
#pragma once

#include <QIcon>

enum class TGlyph {
    Pointer,
    Text,
    MultiLineText,
    Symbol,
    Rectangle,
    Ellipse,
    RoundRect,
    Line,
    ClipArt,
    SuperShape,
    ShowGrid,
    SnapToGrid,
    BackgroundArt,
    MouseHelp
};

QIcon GlyphIcon(TGlyph glyph);
