#pragma once
// The create-gaiji command (Ctrl+G): with a font open, a new copy of the
// program takes the work ("/Gaiji"); otherwise the link dialog chooses a
// font, its gaiji file is created from the template when it does not exist,
// the links are written, and the file opens in gaiji mode.

class CWinApp;
class CSelectLinkGaijiFileDlg;

void RunCreateGaijiCommand(CWinApp& app);
// The part after the dialog's OK (tests drive the dialog themselves).
void FinishCreateGaiji(CWinApp& app, const CSelectLinkGaijiFileDlg& dialog);
