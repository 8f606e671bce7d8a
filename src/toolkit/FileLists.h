// TFileListBox, TDirectoryListBox and TDriveComboBox: the file, folder and drive lists that
// picture choosers link together.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <functional>

// The files of one folder that match a mask such as "*.BMP;*.WMF", letter case ignored.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    QString Directory() const { return directory_; }
    // Shows a folder with nothing selected.
    void SetDirectory(const QString& folder);
    // The full path of the selected file, or an empty string.
    QString FileName() const;
    // A folder shows that folder; a file shows its folder and selects it.
    void SetFileName(const QString& path);
    // Reads the folder again.
    void Update();

    // Whether a name matches the mask.
    static bool MatchesMask(const QString& name, const QString& mask);

    // Raised whenever the selected file changes.
    std::function<void()> OnChange;

signals:
    void Change();

private:
    QString mask_ = QStringLiteral("*.*");
    QString directory_;
};

// A folder, its parents above it and its subfolders below; choosing one opens it, which makes it
// the process's current folder and shows it in the linked file list.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    void SetDirectory(const QString& folder);
    void SetFileList(TFileListBox* list);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenItem(QListWidgetItem* item);
    QString directory_;
    QPointer<TFileListBox> fileList_;
};

// The drives to choose from; on this system the mounted file systems.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The mount point of the drive shown.
    QString Drive() const;
    // Shows the drive a folder is on.
    void SetDriveOf(const QString& folder);
    void SetDirList(TDirectoryListBox* list);

private:
    QPointer<TDirectoryListBox> dirList_;
};
