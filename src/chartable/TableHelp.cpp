#include "chartable/TableHelp.h"

#include "platform/HelpViewer.h"

// The help pages ship with the program, so help is always there to open.
bool TableHelpAvailable()
{
    return true;
}

void ShowTableHelp(unsigned helpContext)
{
    ShowHelp(helpContext);
}
