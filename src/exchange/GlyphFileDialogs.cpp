/*
 * Asks for the paths that glyph import and export work on. Each function builds its dialog and
 * passes it to RunForPath, which gets the answer and takes the first selected path; only after
 * that succeeds are the dialog's extra options read. A cancel therefore leaves the caller's path
 * and flags unchanged.
 */
#include "exchange/GlyphFileDialogs.h"

#include "exchange/CSVFileDialog.h"
#include "exchange/ImportBMPFileDialog.h"
#include "exchange/ImportFolderPickerDialog.h"
#include "platform/ModalRunner.h"

namespace {

const char* const kCsvFilter = "CSVファイル (*.csv)|*.csv|すべてのファイル (*.*)|*.*||";
const char* const kEmfFilter = "拡張メタファイル (*.emf)|*.emf|すべてのファイル (*.*)|*.*||";

// Looks up the runner by the dialog's static type, so the plain open dialogs answer to the one for
// QFileDialog and the others to their own class. An accepted dialog without a selection counts as
// cancelled.
template <class Dialog>
bool RunForPath(Dialog& dialog, QString& path)
{
    const int answer = ModalRunner<Dialog>::Installed() ? ModalRunner<Dialog>::Run(dialog, QDialog::Rejected)
                                                        : dialog.exec();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}

bool AskOpenPath(QWidget* parent, const char* filter, const char* defaultExt, QString& path)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromLatin1(defaultExt));
    // The filter constants hold label and pattern pairs split by bars, which Qt does not take
    // directly. They contain Japanese text, hence the decoding from UTF-8.
    dialog.setNameFilters(CCSVFileDialog::NameFiltersFromPairs(QString::fromUtf8(filter)));
    return RunForPath(dialog, path);
}

} // namespace

bool AskCsvExportPath(QWidget* parent, QString& path, bool& saveWidths)
{
    CCSVFileDialog dialog(false, QStringLiteral("csv"), QString(), QString::fromUtf8(kCsvFilter), parent);
    if (!RunForPath(dialog, path))
        return false;
    saveWidths = dialog.m_bSaveWidths;
    return true;
}

bool AskCsvImportPath(QWidget* parent, QString& path)
{
    return AskOpenPath(parent, kCsvFilter, "csv", path);
}

bool AskEmfImportPath(QWidget* parent, QString& path)
{
    return AskOpenPath(parent, kEmfFilter, "emf", path);
}

bool AskBitmapImportPath(QWidget* parent, QString& path, bool& autoRun)
{
    CImportBMPFileDialog dialog(autoRun, parent);
    if (!RunForPath(dialog, path))
        return false;
    autoRun = dialog.m_bAuto;
    return true;
}

bool AskImportFolder(QWidget* parent, QString& folder, bool& includeSubfolders)
{
    CImportFolderPickerDialog dialog(parent);
    if (!RunForPath(dialog, folder))
        return false;
    includeSubfolders = dialog.GetIncludeSubfolders();
    return true;
}
