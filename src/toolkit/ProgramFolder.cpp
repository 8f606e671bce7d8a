// The program folder and its test override.
#include "toolkit/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A function-local static holds the override; an empty string means none is set.
QString& Override() {
    static QString folder;
    return folder;
}

// "/tmp/x" becomes "/tmp/x/", while "/tmp/x/" is returned unchanged.
QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}
} // namespace

void SetProgramFolderOverride(const QString& folder) {
    Override() = folder;
}

QString ProgramFolderOverride() {
    return Override();
}

// True only when the folder's own name is "bin" and ../share/prindle beside it is a folder, e.g.
// /usr/bin next to /usr/share/prindle.
bool IsInstalledLayout(const QString& executableFolder) {
    const QDir bin(executableFolder);
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo(bin.filePath(QStringLiteral("../share/prindle"))).isDir();
}

namespace {
// A set override always counts as not installed.
bool RunsInstalled() {
    return Override().isEmpty() && IsInstalledLayout(QCoreApplication::applicationDirPath());
}
} // namespace

// The order is: the override, then the executable's folder if it is writable and not installed,
// then the per-user data folder.
QString ProgramFolder() {
    if (!Override().isEmpty()) return WithSlash(Override());
    const QString exeFolder = QCoreApplication::applicationDirPath();
    // An installed program's folder is writable for root, but is no place for anyone's files.
    if (!exeFolder.isEmpty() && !RunsInstalled() && QFileInfo(exeFolder).isWritable())
        return WithSlash(exeFolder);
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Prindle";
    QDir().mkpath(data);
    return WithSlash(data);
}

// If "saved" or "SAVED" already exists, that spelling is returned. Otherwise "saved/" is returned
// without being created.
QString ProgramSubfolder(const QString& name) {
    const QString base = ProgramFolder();
    const QStringList entries = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return WithSlash(base + e);
    return WithSlash(base + name.toLower());
}

QString CardFolder() {
    // An override or an uninstalled program keeps cards beside the program. So does a system that
    // reports no documents folder.
    if (!RunsInstalled()) return ProgramSubfolder(QStringLiteral("Saved"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return ProgramSubfolder(QStringLiteral("Saved"));
    const QString folder = documents + QStringLiteral("/Prindle");
    QDir().mkpath(folder);
    return WithSlash(folder);
}
