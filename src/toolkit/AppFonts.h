// Fonts the program brings in beside those fontconfig already knows.
#pragma once

#include <QString>

// Where fonts-wine puts its TrueType fonts (MS Sans Serif, Symbol, Wingdings, Tahoma...).
inline const char* const WineFontFolder = "/usr/share/wine/fonts";

// Adds every TrueType/OpenType font of a folder to the application's fonts (once per folder);
// returns how many were added. A missing folder adds nothing.
int AddApplicationFonts(const QString& folder = QString::fromLatin1(WineFontFolder));

// Counts the fonts AddApplicationFonts has added: text measured before a change may measure
// differently after it, so what is kept of a measurement notes the count it was taken at.
int ApplicationFontsAdded();
