// TMRUFileList: the recent-files list, shown as numbered entries in a menu and kept in an INI
// section.
#pragma once

#include "toolkit/Components.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <functional>

// Runs when an entry is chosen: the menu entry and the file it stands for.
using TMRUClick = std::function<void(QObject* Sender, const QString& FileName)>;

// A menu entry the list put there: a file entry numbered 1, 2, ..., or (numbered 0) the
// separator above them or the submenu that holds them.
class TMRUMenuItem : public QAction {
    Q_OBJECT
public:
    TMRUMenuItem(int number, QObject* parent);
    ~TMRUMenuItem() override;
    // 1-based position of the file in the list; 0 for the separator and the submenu.
    int Number() const { return number_; }
    // The submenu entry hands its menu to the entry, which frees it.
    void AdoptSubmenu(QMenu* submenu);

private:
    int number_;
    QPointer<QMenu> submenu_;
};

class TMRUFileList : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(bool RemoveOnClick READ RemoveOnClick WRITE SetRemoveOnClick)
    Q_PROPERTY(bool UseSubmenu READ UseSubmenu WRITE SetUseSubmenu)
    Q_PROPERTY(QString SubmenuName READ SubmenuName WRITE SetSubmenuName)
    Q_PROPERTY(QMenu* FileMenu READ FileMenu WRITE SetFileMenu)
    Q_PROPERTY(bool AutoSave READ AutoSave WRITE SetAutoSave)
    Q_PROPERTY(QString AutoSaveName READ AutoSaveName WRITE SetAutoSaveName)
    Q_PROPERTY(QString AutoSaveKey READ AutoSaveKey WRITE SetAutoSaveKey)
public:
    // Key names of the section are read through a buffer of this many characters.
    static constexpr int KeyNameBufferSize = 8192;

    explicit TMRUFileList(TComponentBase* owner = nullptr);
    ~TMRUFileList() override;

    // Most entries kept, 0 to 255; other values are ignored.
    int Maximum() const { return maximum_; }
    void SetMaximum(int value);
    bool RemoveOnClick() const { return removeOnClick_; }
    void SetRemoveOnClick(bool value) { removeOnClick_ = value; }
    bool UseSubmenu() const { return useSubmenu_; }
    void SetUseSubmenu(bool value);
    QString SubmenuName() const { return submenuName_; }
    void SetSubmenuName(const QString& value);
    QMenu* FileMenu() const { return fileMenu_.data(); }
    void SetFileMenu(QMenu* menu);
    bool AutoSave() const { return autoSave_; }
    void SetAutoSave(bool value) { autoSave_ = value; }
    QString AutoSaveName() const { return autoSaveName_; }
    void SetAutoSaveName(const QString& value) { autoSaveName_ = value; }
    QString AutoSaveKey() const { return autoSaveKey_; }
    void SetAutoSaveKey(const QString& value) { autoSaveKey_ = value; }

    TMRUClick OnMRUItemClick;

    // The entries, full paths, the most recent first.
    const QStringList& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }

    // Puts the file at the top, once (letter case ignored), keeping at most Maximum entries.
    void AddFile(const QString& path);
    // Rewrites the INI section as F0, F1, ...; false when no INI file or section is set.
    bool SaveList();
    // Appends the non-empty values of the INI section in file order; false when no INI file or
    // section is set.
    bool LoadList();
    void RebuildMenu();
    void RemoveMenuItems();
    // While an update is open, AddFile leaves the menu alone.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    void Loaded() override;

private:
    void ItemClick(TMRUMenuItem* item);
    // Where the entries go: the file menu itself, or its parent menu when it has no entries of
    // its own; `before` is the entry they go in front of (none: at the end).
    QWidget* InsertionMenu(QAction*& before) const;

    int maximum_ = 5;
    bool removeOnClick_ = true;
    bool useSubmenu_ = false;
    QString submenuName_ = QStringLiteral("Reopen");
    QPointer<QMenu> fileMenu_;
    bool autoSave_ = true;
    QString autoSaveName_ = QStringLiteral("\\Software\\My Application");
    QString autoSaveKey_ = QStringLiteral("MRU Items");

    QStringList items_;
    int updateCount_ = 0;
    // The menu that holds the entries now.
    QPointer<QWidget> holder_;
};
