#pragma once
// The help buttons and commands of the character tables and their dialogs
// go to the application's help handling (the main frame's help command);
// without a main frame that handles it they are disabled.

bool TableHelpAvailable();
// The help context tells which topic the caller stands for; the
// application's help opens its start page for every topic.
void ShowTableHelp(unsigned helpContext);
