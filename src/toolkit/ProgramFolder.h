// The program folder: where PRD.INI, the card folders and the scratch files live.
#pragma once

#include <QString>

// The executable's folder when it is writable (a build tree, an unpacked folder) and the program
// is not installed, otherwise ~/.local/share/Prindle/ (created when missing). Always ends with "/".
QString ProgramFolder();
// Whether an executable in this folder is an installed one: it lies in PREFIX/bin beside the
// program's data folder PREFIX/share/prindle (which `cmake --install` and the package create).
bool IsInstalledLayout(const QString& executableFolder);
// Where cards are saved and opened by default: for an installed program the folder "Prindle" in
// the user's documents folder (created when missing), where a user looks for them; otherwise the
// program folder's "saved" folder. Ends with "/".
QString CardFolder();
// Points the program folder somewhere else (tests); an empty path returns to the usual one.
void SetProgramFolderOverride(const QString& folder);
// The folder set by SetProgramFolderOverride, empty when none is set.
QString ProgramFolderOverride();
// A folder inside the program folder whose name the program spells in one way ("Saved", "BG"):
// an existing folder of that name in any letter case, else the name in lower case; ends with "/".
QString ProgramSubfolder(const QString& name);
