// Adds the fonts of a folder with QFontDatabase::addApplicationFont.
#include "toolkit/AppFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QSet>

namespace {
int fontsAdded = 0;
}

int ApplicationFontsAdded() { return fontsAdded; }

int AddApplicationFonts(const QString& folder) {
    static QSet<QString> done;
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty() || done.contains(canonical)) return 0;
    done.insert(canonical);
    // The bitmap .fon files only repeat these faces at a few fixed sizes.
    const QStringList files = QDir(canonical).entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")}, QDir::Files,
        QDir::Name);
    int added = 0;
    for (const QString& file : files)
        if (QFontDatabase::addApplicationFont(QDir(canonical).filePath(file)) >= 0) ++added;
    fontsAdded += added;
    return added;
}
