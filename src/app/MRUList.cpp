// TMRUFileList: adding files, the menu entries and their clicks, saving and loading the list.
#include "app/MRUList.h"

#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/IniFiles.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>

TMRUMenuItem::TMRUMenuItem(int number, QObject* parent) : QAction(parent), number_(number) {}

TMRUMenuItem::~TMRUMenuItem() {
    delete submenu_.data();
}

void TMRUMenuItem::AdoptSubmenu(QMenu* submenu) {
    submenu_ = submenu;
    setMenu(submenu);
}

// ---------------------------------------------------------------------------------------------

TMRUFileList::TMRUFileList(TComponentBase* owner) : TComponent(owner) {}

TMRUFileList::~TMRUFileList() {
    if (!autoSave_ || HasState(csDesigning)) return;
    try {
        SaveList();
    } catch (const std::exception& e) {
        // Nothing may leave a destructor; the user still hears of the failed write.
        Dialogs().ShowMessage(ExceptionMessage(e), QStringLiteral("Error"), TMessageKind::Error);
    }
}

void TMRUFileList::Loaded() {
    TComponent::Loaded();
    if (autoSave_ && !HasState(csDesigning)) LoadList();
}

void TMRUFileList::SetMaximum(int value) {
    if (value >= 0 && value <= 255) maximum_ = value;
}

void TMRUFileList::SetUseSubmenu(bool value) {
    if (value == useSubmenu_) return;
    useSubmenu_ = value;
    RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const QString& value) {
    if (value == submenuName_) return;
    submenuName_ = value;
    if (useSubmenu_) RebuildMenu();
}

void TMRUFileList::SetFileMenu(QMenu* menu) {
    RemoveMenuItems();
    fileMenu_ = menu;
    RebuildMenu();
}

void TMRUFileList::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
}

void TMRUFileList::AddFile(const QString& path) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].compare(path, Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    if (at < 0) {
        items_.prepend(path);
        while (items_.size() > maximum_)
            items_.removeLast();
    } else {
        // The file system is case sensitive here: the spelling just used is the one that
        // reopens the file.
        items_.removeAt(at);
        items_.prepend(path);
    }
    if (updateCount_ == 0) RebuildMenu();
}

QWidget* TMRUFileList::InsertionMenu(QAction*& before) const {
    before = nullptr;
    if (!fileMenu_->actions().isEmpty()) return fileMenu_.data();
    // No entries of its own: the entries go where the file menu stands in its parent menu.
    QAction* own = fileMenu_->menuAction();
    for (QObject* o : own->associatedObjects())
        if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) {
            before = own;
            return static_cast<QWidget*>(o);
        }
    return fileMenu_.data();
}

void TMRUFileList::RebuildMenu() {
    if (!fileMenu_) return;
    RemoveMenuItems();
    if (items_.isEmpty()) return;

    QAction* before = nullptr;
    QWidget* menu = InsertionMenu(before);
    holder_ = menu;
    auto* separator = new TMRUMenuItem(0, menu);
    separator->setSeparator(true);
    menu->insertAction(before, separator);

    QWidget* target = menu;
    QAction* targetBefore = before;
    if (useSubmenu_) {
        auto* submenuItem = new TMRUMenuItem(0, menu);
        submenuItem->setText(submenuName_);
        auto* submenu = new QMenu(submenuName_, menu);
        submenuItem->AdoptSubmenu(submenu);
        menu->insertAction(before, submenuItem);
        target = submenu;
        targetBefore = nullptr;
    }
    for (qsizetype i = 0; i < items_.size(); ++i) {
        auto* item = new TMRUMenuItem(static_cast<int>(i + 1), target);
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(items_[i]));
        connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
        target->insertAction(targetBefore, item);
    }
}

void TMRUFileList::RemoveMenuItems() {
    QWidget* menu = holder_.data();
    if (!menu) return;
    const QList<QAction*> entries = menu->actions();
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        auto* item = qobject_cast<TMRUMenuItem*>(entries[i]);
        if (!item) continue;
        menu->removeAction(item);
        // The entry may be the one whose click is running right now.
        item->deleteLater();
    }
    holder_ = nullptr;
}

void TMRUFileList::ItemClick(TMRUMenuItem* item) {
    const int index = item->Number() - 1;
    if (index < 0 || index >= Count()) return;
    QString path;
    if (OnMRUItemClick) path = items_[index];
    if (removeOnClick_) {
        items_.removeAt(index);
        RebuildMenu();
    }
    if (OnMRUItemClick) OnMRUItemClick(item, path);
}

bool TMRUFileList::SaveList() {
    if (autoSaveName_.isEmpty() || autoSaveKey_.isEmpty()) return false;
    TIniFile ini(autoSaveName_);
    ini.EraseSection(autoSaveKey_);
    for (qsizetype i = 0; i < items_.size(); ++i)
        ini.WriteString(autoSaveKey_, QStringLiteral("F%1").arg(i), items_[i]);
    return true;
}

bool TMRUFileList::LoadList() {
    if (autoSaveName_.isEmpty() || autoSaveKey_.isEmpty()) return false;
    const TIniFile ini(autoSaveName_);
    // The key names come as one text, each name ended by a null character; what does not fit
    // the buffer (less its two closing nulls) is cut off, the last name perhaps halfway. The
    // section is read once, names and values together: a value per reading of the file made a
    // long section take seconds.
    QString names;
    QHash<QString, QString> values;
    for (const auto& [key, value] : ini.ReadSectionValues(autoSaveKey_)) {
        if (names.size() < KeyNameBufferSize) names += key + QChar(u'\0');
        values.insert(key.toCaseFolded(), value);
    }
    names.truncate(KeyNameBufferSize - 2);
    for (const QString& key : names.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        const QString value = values.value(key.toCaseFolded());
        if (!value.isEmpty()) items_.append(value);
    }
    RebuildMenu();
    return true;
}
