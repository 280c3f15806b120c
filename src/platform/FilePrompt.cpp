#include "platform/FilePrompt.h"

#include "platform/AskingFileDialog.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileDialogThroughLink.h"
#include "platform/FileErrors.h"
#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"
#include "platform/SaveTemporaryNames.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Qt's dialog calls a path it cannot follow "not found", in a box of its own.
// A symbolic link that is there but leads nowhere (round in a circle, say)
// is passed on instead, for the open to say why it cannot be read; so is a
// file whose folder or name holds bytes that are not UTF-8, which Qt shows
// with U+FFFD and cannot find by that name.
//
// Qt's dialog also refuses, without a word, a name to save to that is longer
// in characters than the folder takes in bytes: it greys its 保存 button and
// ignores Enter. Every name the folder cannot take is passed on instead, so
// that the save says in plain words why it cannot be used.
class PromptFileDialog : public AskingFileDialog {
public:
    using AskingFileDialog::AskingFileDialog;

    // Whether the one file to save to has a name its folder cannot take.
    bool SavesToANameTooLong() const
    {
        const QStringList files = selectedFiles();
        if (acceptMode() != AcceptSave || files.size() != 1)
            return false;
        const QString& path = files.first();
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = slash > 0 ? path.left(slash) : QStringLiteral("/");
        return FileNameToBytes(path.mid(slash + 1)).size() > FolderNameLimit(folder);
    }

    // Keeps the 保存 button usable for such a name: Qt greys it again
    // whenever it looks at the name anew.
    void KeepSaveButtonForLongNames()
    {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr)
            save->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && event->type() == QEvent::EnabledChange && !button->isEnabled() && SavesToANameTooLong())
            button->setEnabled(true);
        return AskingFileDialog::eventFilter(watched, event);
    }

    void accept() override
    {
        if (SavesToANameTooLong()) {
            QDialog::accept();
            return;
        }
        if (!MayReplaceChosenName())
            return;
        const QStringList files = selectedFiles();
        if (fileMode() == ExistingFile && files.size() == 1 && !QFileInfo::exists(files.first())
            && (QFileInfo(files.first()).isSymLink() || FileNameExists(ResolveShownFileName(files.first())))) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// A folder named in bytes is shown through a link in the temporary folder;
// without that link the dialog would start in another folder, and a name
// accepted there would be saved there. So a save says why the folder cannot
// be shown, and asks no name.
void ShowFolderCannotBeShown(const QString& initialPath, int cause)
{
    const QString folder = QFileInfo(initialPath).absolutePath();
    const QString temporaryFolder = DialogTemporaryFolder();
    QString causeText;
    if (temporaryFolder.isEmpty())
        causeText = QStringLiteral("一時フォルダー (環境変数 TMPDIR「%1」) がない")
                        .arg(FileNameForDisplay(FileNameFromBytes(qgetenv("TMPDIR"))));
    else
        GetFileExceptionCauseText(FileException::CauseFromErrno(cause), causeText);
    KvMessageBox(QStringLiteral("保存先のフォルダー「%1」をダイアログに表示できないため、保存できません。\n"
                                "このフォルダーの名前は UTF-8 ではないので、一時フォルダー%2に置くリンクを通して表示しますが、"
                                "そのリンクを作れませんでした。\n原因：%3\n"
                                "書き込める一時フォルダーを環境変数 TMPDIR に指定して、起動し直してください。")
                     .arg(FileNameForDisplay(folder),
                          temporaryFolder.isEmpty() ? QString() : QStringLiteral("「%1」").arg(FileNameForDisplay(temporaryFolder)),
                          causeText),
                 MB_OK | MB_ICONERROR);
}

} // namespace

int CFilePrompt::DoModal()
{
    if (ModalRunner<CFilePrompt>::Installed())
        return ModalRunner<CFilePrompt>::Run(*this, IDCANCEL);
    DialogFolderLink link(initialPath);
    if (kind == Kind::Save && link.IsNeeded() && !link.IsMade()) {
        ShowFolderCannotBeShown(initialPath, link.FailureCause());
        return IDCANCEL;
    }
    PromptFileDialog dialog(parent, title, link.PathForDialog(initialPath), QtFilter(filter));
    if (link.IsMade()) {
        // Only the dialog Qt draws itself can be kept on the real folders.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ShowRealFoldersThroughLink(dialog, link);
    }
    dialog.setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(kind == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.asksBeforeReplacing = confirmOverwrite;
    dialog.setDefaultSuffix(defaultExtension);
    dialog.KeepSaveButtonForLongNames();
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
