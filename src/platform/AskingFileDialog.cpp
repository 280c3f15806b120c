/*
 * Puts the program's own overwrite question between the user's choice and the dialog closing. If
 * the answer is no, accept returns without calling the base class, so the dialog stays open for
 * another name.
 */
#include "platform/AskingFileDialog.h"

#include "platform/FileNameBytes.h"
#include "platform/OverwriteQuestion.h"

#include <QFileInfo>

AskingFileDialog::AskingFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // Asked in accept(), through the message service; a native dialog asked
    // too would ask twice.
    setOption(QFileDialog::DontConfirmOverwrite);
}

void AskingFileDialog::accept()
{
    if (MayReplaceChosenName())
        QFileDialog::accept();
}

bool AskingFileDialog::MayReplaceChosenName() const
{
    const QStringList files = selectedFiles();
    // A directory passes without a question because accepting it does not name a file to replace.
    if (acceptMode() != AcceptSave || !asksBeforeReplacing || files.size() != 1 || QFileInfo(files.first()).isDir())
        return true;
    return ConfirmOverwrite(ResolveShownFileName(files.first()));
}
