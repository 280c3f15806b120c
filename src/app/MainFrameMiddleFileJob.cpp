#include "app/MainFrame.h"
#include "exchange/MiddleFileSettings.h"
void CMainFrame::RunMiddleFontJob(const MiddleFileSettings&) {}
