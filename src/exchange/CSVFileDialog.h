#pragma once
// The file dialog of the glyph CSV export: the program's own (not the
// desktop's) file dialog with one more check box, "文字幅を保存(&W)", which asks
// whether the character widths are saved too. The flag follows every click
// of the box; the caller reads it after the dialog closes.

#include "platform/AskingFileDialog.h"

#include <QFileDialog>

class QCheckBox;

class CCSVFileDialog : public AskingFileDialog {
    Q_OBJECT
public:
    // As the platform's file dialog: open (true) or save, the default
    // extension without its dot, the file name, and the filter as
    // "description|patterns|…" pairs (patterns separated by ";").
    CCSVFileDialog(bool openFileDialog, const QString& defaultExt, const QString& fileName, const QString& filter,
                   QWidget* parent = nullptr);

    // Qt's name filters from "description|patterns|…" pairs.
    static QStringList NameFiltersFromPairs(const QString& filter);

    QCheckBox* saveWidthsBox() const { return m_saveWidthsBox; }

    bool m_bSaveWidths = false;

private:
    QCheckBox* m_saveWidthsBox = nullptr;
};
