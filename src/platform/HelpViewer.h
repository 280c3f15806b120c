#pragma once
// Shows the program's help: the pages of the Help folder beside the
// executable, opened in the desktop's browser. Every help button and help
// menu item of every floor comes here with its help context.

#include <QString>

#include <functional>

class QAbstractButton;
class QDialogButtonBox;
class QPushButton;
class QWidget;

// Opens the page of a help context (HelpTopics.h); when the page is missing
// or no browser takes it, tells the user ("ヘルプの起動に失敗しました。").
bool ShowHelp(unsigned context);

// The full path of a context's page in the Help folder.
QString HelpPagePath(unsigned context);

// Makes a button open the page of a context when clicked.
void ConnectHelpButton(QAbstractButton* button, unsigned context);

// Adds a help button (object name "IDHELP") to a dialog's button box, opening
// the page of a context; context help on the dialog finds it too.
QPushButton* AddHelpButton(QDialogButtonBox& buttons, unsigned context,
                           const QString& text = QStringLiteral("ヘルプ(&H)"));

// Marks a window or dialog with its help context, so that context help
// (the page of the active window) finds it; WindowHelpContext walks up the
// parents of a widget to the nearest marked one, else asks the widget's help
// button made by AddHelpButton (kContents when there is none).
void SetWindowHelpContext(QWidget* window, unsigned context);
unsigned WindowHelpContext(const QWidget* widget);

// Tests install an opener that records the path instead of starting a
// browser (an empty function: the desktop's browser); returns the opener it
// replaces.
using HelpOpener = std::function<bool(const QString& path)>;
HelpOpener SetHelpOpenerForTest(HelpOpener opener);
