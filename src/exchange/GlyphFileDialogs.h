#pragma once
// The file dialogs of the glyph import and export commands. Each answers
// false when cancelled; a runner installed for the dialog's class
// (ModalRunner) answers instead of the user.

#include <QString>

class QWidget;

bool AskCsvExportPath(QWidget* parent, QString& path, bool& saveWidths);
bool AskCsvImportPath(QWidget* parent, QString& path);
bool AskEmfImportPath(QWidget* parent, QString& path);
// `autoRun` in: the remembered state of "自動で実行する(&A)"; out: the box's state.
bool AskBitmapImportPath(QWidget* parent, QString& path, bool& autoRun);
bool AskImportFolder(QWidget* parent, QString& folder, bool& includeSubfolders);
