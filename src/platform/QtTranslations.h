#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of edit
// boxes) in Japanese, so that nothing inside the program speaks English.

// Makes Japanese (Japan) the program's locale, whatever the machine's, fits
// Qt's file dialogs to it, and loads Qt's Japanese translations into the
// application; false when the translation files are not installed (the texts
// then stay English).
bool InstallQtTranslations();
