// The linked file, folder and drive lists.
#include "toolkit/FileLists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

// Each item stores its full path under this role, since the visible text is indented or shortened.
constexpr int PathRole = Qt::UserRole;

// Relative paths are resolved against the current folder, and "." and ".." parts are folded, so
// equal folders compare equal as strings.
QString Cleaned(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

// ---- File list ---------------------------------------------------------------------------------

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every change of the current row is passed on both through the callback and through the
    // signal.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (OnChange) OnChange();
        emit Change();
    });
}

bool TFileListBox::MatchesMask(const QString& name, const QString& mask) {
    // Masks are separated by ';'; with an empty mask no name matches, so no files are listed.
    for (const QString& part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        // "*.*" is taken to match every name, even one without a dot.
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
        // The wildcard pattern must match the whole name, ignoring case, so "*.prd" matches
        // "CARDS.PRD" but not "CARDS.PRD.BAK".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

void TFileListBox::SetMask(const QString& mask) {
    // An unchanged mask skips the rescan.
    if (mask == mask_) return;
    mask_ = mask;
    Update();
}

void TFileListBox::SetDirectory(const QString& folder) {
    // Unlike SetMask, this always rescans, even for the same folder.
    directory_ = Cleaned(folder);
    Update();
}

void TFileListBox::Update() {
    // Row signals stay blocked while the list is rebuilt, so listeners hear about the change once
    // at the end rather than for each step.
    const QSignalBlocker block(this);
    clear();
    setCurrentRow(-1);
    // With no folder set, the list stays empty and no change is reported.
    if (directory_.isEmpty()) return;
    QStringList names;
    const QFileInfoList entries =
        QDir(directory_).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries)
        if (MatchesMask(e.fileName(), mask_)) names << e.fileName();
    addItems(names);
    blockSignals(false);
    if (OnChange) OnChange();
    emit Change();
}

QString TFileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    // An empty string means no file is chosen; a current item that is not selected also counts as
    // no choice.
    if (!item || !item->isSelected()) return {};
    return QDir(directory_).filePath(item->text());
}

void TFileListBox::SetFileName(const QString& path) {
    const QFileInfo info(path);
    // A folder path only switches the folder and selects nothing.
    if (info.isDir()) {
        SetDirectory(path);
        return;
    }
    const QString folder = info.absolutePath();
    // The folder is rescanned only when it differs; the name is then compared with exact case, and
    // with no match nothing gets selected.
    if (Cleaned(folder) != directory_) SetDirectory(folder);
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == info.fileName()) {
            setCurrentRow(i);
            item(i)->setSelected(true);
            return;
        }
}

// ---- Folder list -------------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click and activation both open the clicked folder.
    connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::OpenItem);
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::OpenItem);
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
    fileList_ = list;
    // A file list linked after a folder is set gets that folder at once.
    if (fileList_ && !directory_.isEmpty()) fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::SetDirectory(const QString& folder) {
    const QString dir = Cleaned(folder);
    // A path that is not an existing folder is ignored, leaving everything as it was.
    if (!QFileInfo(dir).isDir()) return;
    directory_ = dir;
    // As the folder list always did, the folder shown is the process's current folder.
    QDir::setCurrent(dir);
    clear();
    // The path from the root down, each level indented one step more, then the subfolders.
    QStringList levels;
    // Climbs to the root; for "/usr/share" this gives "/", "/usr", "/usr/share", shown at indents
    // of 0, 2 and 4 spaces, with subfolders at 6.
    for (QDir d(dir);;) {
        levels.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& level : levels) {
        const QString name = level == QLatin1String("/") ? level : QFileInfo(level).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, level);
        ++depth;
    }
    // The current row is the folder itself, the last of the path levels.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(PathRole, QDir(dir).filePath(sub));
    }
    if (fileList_) fileList_->SetDirectory(dir);
    // The drive box listens to this signal to follow the folder.
    emit Change();
}

void TDirectoryListBox::OpenItem(QListWidgetItem* item) {
    if (item) SetDirectory(item->data(PathRole).toString());
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    // Return and Enter open the current folder instead of doing Qt's default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- Drive list --------------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    // The root is always offered, so every absolute folder has some entry that holds it.
    if (!roots.contains(QStringLiteral("/"))) roots.prepend(QStringLiteral("/"));
    roots.sort();
    addItems(roots);
    // `activated` fires only on user choice, so setting the index from code does not feed back
    // into the folder list.
    connect(this, &QComboBox::activated, this, [this] {
        if (dirList_) dirList_->SetDirectory(Drive());
    });
}

QString TDriveComboBox::Drive() const {
    return currentText();
}

void TDriveComboBox::SetDriveOf(const QString& folder) {
    // The deepest mount point that holds the folder.
    const QString dir = Cleaned(folder);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // Requiring a '/' after the root keeps "/mnt/data" from claiming "/mnt/database".
        const bool holds =
            root == QLatin1String("/") || dir == root || dir.startsWith(root + QLatin1Char('/'));
        // The longest holding root wins. Example: with "/", "/mnt" and "/mnt/data", the folder
        // "/mnt/data/x" selects "/mnt/data".
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0) setCurrentIndex(best);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    dirList_ = list;
    // From now on, each folder change in the list moves the drive box to the drive that holds the
    // new folder.
    if (dirList_)
        connect(dirList_, &TDirectoryListBox::Change, this,
                [this] { SetDriveOf(dirList_->Directory()); });
}
