// The program folder: where PRD.INI, the card folders and the scratch files live.
#pragma once

#include <QString>

// The executable's folder when it is writable (a build tree, an unpacked folder), otherwise
// ~/.local/share/Prindle/ (created when missing). Always ends with "/".
QString ProgramFolder();
// Points the program folder somewhere else (tests); an empty path returns to the usual one.
void SetProgramFolderOverride(const QString& folder);
// The folder set by SetProgramFolderOverride, empty when none is set.
QString ProgramFolderOverride();
// A folder inside the program folder whose name the program spells in one way ("Saved", "BG"):
// an existing folder of that name in any letter case, else the name in lower case; ends with "/".
QString ProgramSubfolder(const QString& name);
