#pragma once
// The help buttons and commands of the character tables and their dialogs
// open the program's help page of their help context.

bool TableHelpAvailable();
void ShowTableHelp(unsigned helpContext);
