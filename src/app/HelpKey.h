// The F1 key: help for the window in front, from anywhere in the program.
#pragma once

class QWidget;

// Installs the program-wide F1 key once. F1 presses the Help button of the window in front (the
// active dialog or the main window), so it opens that window's own help topic; a window without
// a Help button (a message, the help window itself) gets the help contents.
void InstallHelpKey();

// What F1 does for a window; InstallHelpKey's filter calls it for the window in front.
void ShowHelpFor(QWidget* window);
