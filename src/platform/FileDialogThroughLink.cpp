#include "platform/FileDialogThroughLink.h"

#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>

#include <memory>

namespace {

// Every text of the address box naming a path through the link is given
// the real path as shown; the box sets these texts again whenever it looks
// at the folder anew, so this runs after each change of its model.
void ShowRealAddressTexts(QComboBox& address, const DialogFolderLink& link)
{
    QAbstractItemModel* places = address.model();
    for (int row = 0; row < places->rowCount(); ++row) {
        const QModelIndex index = places->index(row, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString real = link.RealPath(text);
        if (real == text)
            continue;
        const QString shown = FileNameForDisplay(real);
        if (shown != text)
            places->setData(index, shown, Qt::DisplayRole);
    }
    const QString tip = address.toolTip();
    if (const QString real = link.RealPath(tip); real != tip)
        address.setToolTip(FileNameForDisplay(real));
}

// The private folder holds the link alone: the dialog that comes to it from
// the linked folder has gone up, and is sent on to the real parent; one
// that comes to it from anywhere else (Back from that parent) is sent back
// into the linked folder. Each once the dialog has finished its own step.
void LeaveThePrivateFolder(QFileDialog& dialog, DialogFolderLink& link, const QString& listed, const QString& cameFrom)
{
    if (!link.IsPrivateFolder(listed))
        return;
    const bool wentUp = link.IsThroughLink(cameFrom);
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog, &link, listed, wentUp] {
            const QString next = wentUp ? link.DialogPathOfFolder(link.RealPath(listed)) : link.LinkPath();
            if (!next.isEmpty())
                dialog.setDirectory(next);
        },
        Qt::QueuedConnection);
}

} // namespace

void ShowRealFoldersThroughLink(QFileDialog& dialog, DialogFolderLink& link)
{
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* address = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    if (!link.IsMade() || !files || !address)
        return;
    // Made after the dialog's own: the box has taken the new folder by then.
    auto listedBefore = std::make_shared<QString>(dialog.directory().absolutePath());
    QObject::connect(files, &QFileSystemModel::rootPathChanged, &dialog,
                     [&dialog, &link, address, listedBefore](const QString& root) {
                         ShowRealAddressTexts(*address, link);
                         LeaveThePrivateFolder(dialog, link, root, *listedBefore);
                         *listedBefore = root;
                     });
    QAbstractItemModel* places = address->model();
    const auto again = [address, &link] { ShowRealAddressTexts(*address, link); };
    QObject::connect(places, &QAbstractItemModel::dataChanged, &dialog, again);
    QObject::connect(places, &QAbstractItemModel::rowsInserted, &dialog, again);
    QObject::connect(places, &QAbstractItemModel::modelReset, &dialog, again);
    ShowRealAddressTexts(*address, link);
}
