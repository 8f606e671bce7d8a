// Windows-1252 text: the code page of the strings inside card files, both directions.
#pragma once

#include <QByteArray>
#include <QString>

// Every byte has a character; the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as Windows does.
QString FromWin1252(const char* bytes, qsizetype length);
inline QString FromWin1252(const QByteArray& bytes) {
    return FromWin1252(bytes.constData(), bytes.size());
}
// Characters the code page cannot hold become '?', one per character.
QByteArray ToWin1252(const QString& text);
// True when every character of the text has a byte of the code page.
bool FitsWin1252(const QString& text);
