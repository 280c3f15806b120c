#pragma once
// The one way the program asks the user for a file to open or save to. The
// program shows Qt's file dialog; tests install a runner
// (ModalRunner<CFilePrompt>) that fills in the answer, so that no test waits
// on a dialog.

#include "platform/ModalRunner.h"

#include <QString>

class QWidget;

class CFilePrompt {
public:
    enum class Kind { Open, Save };

    Kind kind = Kind::Open;
    QString title;
    // Appended to a chosen name that has no extension.
    QString defaultExtension;
    // The filter in the "name|pattern|name|pattern||" form of the file dialogs.
    QString filter;
    QString initialPath;
    // An open asks for an existing file; a save asks before overwriting only
    // when this is set (saving a document under a new name).
    bool confirmOverwrite = false;
    QWidget* parent = nullptr;

    // The answer: filled by the dialog or by a test's runner.
    QString chosenPath;

    // IDOK with chosenPath set, or IDCANCEL.
    int DoModal();

    // The filter as Qt's dialogs take it: "name (pattern);;name (pattern)".
    static QString QtFilter(const QString& filter);
};
