#include "platform/FileDialogDetails.h"

#include "platform/FileTypesByName.h"
#include "platform/QtSettingsStore.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

namespace {

// The columns of the file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
constexpr const char* kFitted = "kivrelDetailsFitted";
constexpr const char* kQtSettingsChecked = "kivrelQtSettingsChecked";
constexpr const char* kTypesByName = "kivrelTypesByName";

class DetailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Painting and measuring both come here, so the column fit measures the
    // texts that are shown.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString text = FileDialogDetailText(index);
        if (!text.isNull())
            option->text = text;
    }
};

void FitDetailColumns(QTreeView& tree)
{
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
        tree.resizeColumnToContents(column);
}

void FitDialog(QFileDialog& dialog)
{
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!tree || !model)
        return;
    dialog.setProperty(kFitted, true);
    auto* delegate = new DetailDelegate(tree);
    tree->setItemDelegateForColumn(kSizeColumn, delegate);
    tree->setItemDelegateForColumn(kDateColumn, delegate);
    const QPointer<QTreeView> guarded(tree);
    // The folder's entries arrive from a worker after the dialog shows.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [guarded] {
        QTimer::singleShot(0, guarded, [guarded] {
            if (guarded)
                FitDetailColumns(*guarded);
        });
    });
    FitDetailColumns(*tree);
}

// The model takes each entry's type and icon as the entry arrives, so the
// provider that tells them by name must be there before the first folder is
// listed: the dialog lists its start folder while it is being built.
void GiveTypesByName(QFileDialog& dialog)
{
    if (dialog.property(kTypesByName).toBool())
        return;
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return;
    dialog.setProperty(kTypesByName, true);
    model->setIconProvider(&FileTypesByName::Shared());
}

class FileDialogWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog under construction gets its first child widgets right
        // after its model, before it lists a folder.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                // Before the dialog reads its state from Qt's own settings.
                if (!dialog->property(kQtSettingsChecked).toBool()) {
                    dialog->setProperty(kQtSettingsChecked, true);
                    KeepQtSettingsUsable();
                }
                GiveTypesByName(*dialog);
            }
        }
        // Before the dialog writes its state there, as it goes.
        if (event->type() == QEvent::Hide && qobject_cast<QFileDialog*>(watched))
            KeepQtSettingsUsable();
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && !dialog->property(kFitted).toBool())
                FitDialog(*dialog);
        }
        return false;
    }
};

} // namespace

QString FileDialogDetailText(const QModelIndex& viewIndex)
{
    if (viewIndex.column() != kSizeColumn && viewIndex.column() != kDateColumn)
        return QString();
    QModelIndex index = viewIndex;
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
    if (!model)
        return QString();
    const QLocale locale;
    if (index.column() == kDateColumn)
        return locale.toString(model->lastModified(index), QLocale::ShortFormat);
    return model->isDir(index) ? QStringLiteral("") : locale.formattedDataSize(model->size(index));
}

void InstallFileDialogDetails()
{
    static QPointer<FileDialogWatcher> installed;
    if (installed || !qApp)
        return;
    installed = new FileDialogWatcher(qApp);
    qApp->installEventFilter(installed);
}
