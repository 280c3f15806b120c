#include "platform/FilePrompt.h"

#include "platform/DialogFolderLink.h"
#include "platform/FileDialogThroughLink.h"
#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Qt's dialog calls a path it cannot follow "not found", in a box of its own.
// A symbolic link that is there but leads nowhere (round in a circle, say)
// is passed on instead, for the open to say why it cannot be read; so is a
// file whose folder or name holds bytes that are not UTF-8, which Qt shows
// with U+FFFD and cannot find by that name.
class PromptFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (fileMode() == ExistingFile && files.size() == 1 && !QFileInfo::exists(files.first())
            && (QFileInfo(files.first()).isSymLink() || FileNameExists(ResolveShownFileName(files.first())))) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

int CFilePrompt::DoModal()
{
    if (ModalRunner<CFilePrompt>::Installed())
        return ModalRunner<CFilePrompt>::Run(*this, IDCANCEL);
    DialogFolderLink link(initialPath);
    PromptFileDialog dialog(parent, title, link.PathForDialog(initialPath), QtFilter(filter));
    if (link.IsMade()) {
        // Only the dialog Qt draws itself can be kept on the real folders.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ShowRealFoldersThroughLink(dialog, link);
    }
    dialog.setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(kind == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.setDefaultSuffix(defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    chosenPath = ResolveShownFileName(link.RealPath(dialog.selectedFiles().first()));
    return IDOK;
}

QString CFilePrompt::QtFilter(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "*.*" means every file; Qt's dialogs want "*" for names without a dot.
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt's dialogs show the patterns after the name: a name that shows
        // its own, with or without a space before it, is shown without them.
        QString name = parts[i];
        const int paren = name.lastIndexOf(u'(');
        if (paren > 0 && name.endsWith(u')') && name.indexOf(u'*', paren) >= 0)
            name = name.left(paren).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(name, pattern);
    }
    return entries.join(QStringLiteral(";;"));
}
