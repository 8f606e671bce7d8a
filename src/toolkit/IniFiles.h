// TIniFile: an INI file read and written key by key, each write saved atomically.
//
// Every call reads the file afresh (or rewrites it), as the platform's profile-string functions
// do, so two windows writing their own keys never overwrite each other's. Sections and keys
// are compared without regard to case; the file keeps its order, comments and unknown lines.
// The text is UTF-8. A write goes to a temporary file that then replaces the old one, so a
// crash never leaves half a file; a write that fails raises an Exception.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The text with each line break (CR LF, CR or LF) turned into a blank: one line of an INI file.
QString OneLine(const QString& text);

class TIniFile {
public:
    // Longest string a read returns (the readers use a 1024-character buffer).
    static constexpr int MaxStringLength = 1023;

    explicit TIniFile(const QString& fileName) : fileName_(fileName) {}
    const QString& FileName() const { return fileName_; }

    // The value with surrounding blanks and one pair of matching quotes removed, at most
    // MaxStringLength characters; Default when the section or the key is missing.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // A value is one line: line breaks in it are written as blanks.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);

    // Decimal, or hexadecimal after "0x"/"0X" (or "$"); Default when the text does not convert.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int Value);

    // Read as an integer, true when not 0; written as "1" or "0".
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    // The key names of a section in the order in which they stand in the file.
    QStringList ReadSection(const QString& Section) const;
    // The keys of a section in file order, each with the value ReadString gives for it, from
    // one reading of the file (a long section costs one pass, not one per key).
    QList<QPair<QString, QString>> ReadSectionValues(const QString& Section) const;
    // The section names in file order.
    QStringList ReadSections() const;
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;

    // Removes the section with all its keys; nothing when it does not exist.
    void EraseSection(const QString& Section);
    // Removes one key; nothing when it does not exist.
    void DeleteKey(const QString& Section, const QString& Ident);

    // How ReadInteger converts a text; exposed for the callers that read integers themselves.
    static int StrToIntDef(const QString& text, int Default);

private:
    QString fileName_;
};
