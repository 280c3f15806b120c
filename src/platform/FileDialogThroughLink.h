#pragma once
// Qt's file dialog lists a folder named in bytes through a DialogFolderLink,
// whose path lies under the temporary folder. This keeps such a dialog
// showing the real folders while it is open: its address (the "look in" box
// and the places it drops down) names the real folder as the program shows
// it, and going up from the linked folder (↑, Back, a path typed) lists the
// real parent instead of the private folder that holds the link.

class DialogFolderLink;
class QFileDialog;

// Both must live until the dialog closes; the dialog must draw its own
// widgets (QFileDialog::DontUseNativeDialog), else nothing is done.
void ShowRealFoldersThroughLink(QFileDialog& dialog, DialogFolderLink& link);
