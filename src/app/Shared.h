// The shell's shared routines: program folder, message boxes, help and window placement.
#pragma once

#include "toolkit/ProgramFolder.h"

#include <QString>

class QWidget;

// ProgramFolder() (toolkit/ProgramFolder.h) + "PRD.INI".
QString IniFileName();

// Yes/No question with the question icon; true for Yes.
bool AskYesNo(const QString& text, const QString& caption);
// mrYes, mrNo or mrCancel.
int AskYesNoCancel(const QString& text, const QString& caption);
// An information box captioned "Information" with an OK button.
void ShowInformation(const QString& text);

// Opens the help window at a help context, or at the contents page; the main window owns it.
void ShowHelpTopic(int context);
void ShowHelpContents();

// The screen's pixels per inch, which a test may pretend is something else (0 = the real one).
int PixelsPerInch();
void SetPixelsPerInchOverride(int pixelsPerInch);

// The program's main window, which owns the help window and which dialogs centre over.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The INI section of a form's placement: class name + "_Placement", then the pixels per inch
// when they are above 96.
QString PlacementSection(const QWidget* form);
// Writes the form's restored (not maximized) rectangle and whether it is maximized.
void SavePlacement(QWidget* form);
// Reads the stored placement back, pulled onto the screen, or centres the form when there is
// none; then saves it at once.
void RestorePlacement(QWidget* form);
// Centres the main window on the screen and any other form over the main window.
void CenterForm(QWidget* form);
