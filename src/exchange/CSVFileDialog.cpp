/*
 * Sets up one dialog for either opening or saving, turns the caller's pair-style filter into Qt's
 * form through a static helper, and mirrors the extra check box into a public flag.
 */
#include "exchange/CSVFileDialog.h"

#include "exchange/ImportBMPFileDialog.h"

#include <QCheckBox>

CCSVFileDialog::CCSVFileDialog(bool openFileDialog, const QString& defaultExt, const QString& fileName,
                               const QString& filter, QWidget* parent)
    : AskingFileDialog(parent)
{
    // The extra check box needs the program's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(defaultExt);
    if (!fileName.isEmpty())
        selectFile(fileName);
    const QStringList filters = NameFiltersFromPairs(filter);
    if (!filters.isEmpty())
        setNameFilters(filters);

    m_saveWidthsBox = AddFileDialogCheckBox(*this, QStringLiteral("文字幅を保存(&W)"), QStringLiteral("saveWidthsBox"));
    // The clicked signal comes from user clicks and not from setChecked, so code that presets the
    // box must set m_bSaveWidths itself.
    connect(m_saveWidthsBox, &QCheckBox::clicked, this, [this](bool checked) { m_bSaveWidths = checked; });
}

QStringList CCSVFileDialog::NameFiltersFromPairs(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // "CSV|*.csv||" splits into four parts: the second pair is empty and skipped below. A last
    // part without a partner is never reached.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        if (description.isEmpty() || patterns.isEmpty())
            continue;
        filters << (description.endsWith(u')') ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}
