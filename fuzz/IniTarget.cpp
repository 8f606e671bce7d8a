// PRD.INI as the program reads it: the preferences, the recent-files list and the window
// placements.
#include "fuzz/FuzzTargets.h"

#include "app/MRUList.h"
#include "app/Main.h"
#include "app/Shared.h"
#include "toolkit/Exceptions.h"

#include <QFile>

namespace fuzz {

void Ini(const uint8_t* data, size_t size) {
    {
        QFile file(IniFileName());
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // One main window serves every input: building it is what costs, and reading the
    // preferences again is what the program does with a new PRD.INI. It lives as long as the
    // process, as the application does: freeing it after Qt's own statics are gone would crash.
    static TMainScreen* const main = new TMainScreen;
    try {
        main->LoadPreferences();
        TMRUFileList recent;
        recent.SetAutoSaveName(IniFileName());
        recent.SetAutoSaveKey(QStringLiteral("MRU"));
        recent.SetAutoSave(false);
        recent.LoadList();
        RestorePlacement(main);
        QWidget other;
        RestorePlacement(&other);
    } catch (const Exception&) {
        // A PRD.INI that cannot be written back (placement is saved at once) is reported.
    }
}

} // namespace fuzz
