// Qt's own dialogs inside the program speak Japanese whatever the machine's
// locale: the file dialog of File > Open read through its widgets.

#include "platform/FileDialogDetails.h"
#include "platform/QtTranslations.h"

#include "common/MainWindowFixture.h"
#include "sheets/ModalDriver.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Holds plain copies of what the dialog showed, so the checks can run after it has closed. When
// the tree view isn't found, the defaults stay and listed is false, which stops the test before it
// compares any text.
struct FileDialogTexts {
    QStringList headers;
    QString fileNameLabel;
    QString fileTypeLabel;
    QString openButton;
    QString folderType;
    QString fontType;
    QString fontSize;
    QString fontDate;
    int typeColumnWidth = 0;
    int fontTypeWidth = 0;
    bool listed = false;
};

// Searches only the direct children of the folder shown, comparing the name column's text exactly.
// An absent name gives an invalid index, which the waits below use as "not loaded yet".
QModelIndex RowOf(const QTreeView& tree, const QString& name)
{
    const QAbstractItemModel* model = tree.model();
    for (int row = 0; row < model->rowCount(tree.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, tree.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// The type, size and date cells as the detail view draws them.
QString Shown(const QTreeView& tree, const QModelIndex& nameCell, int column)
{
    // Only a null string falls back to the model's own text; an empty but non-null one is returned
    // as it is.
    const QModelIndex cell = nameCell.siblingAtColumn(column);
    const QString fitted = FileDialogDetailText(cell);
    return fitted.isNull() ? cell.data().toString() : fitted;
}

FileDialogTexts ReadFileDialog(QFileDialog& dialog, const QString& folder)
{
    FileDialogTexts texts;
    dialog.setDirectory(folder);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree)
        return texts;
    // The file system model fills in a folder in the background, so the rows come some time after
    // setDirectory. qWaitFor handles events between tries, which lets them arrive; the font's type
    // must have text too, not just its row.
    texts.listed = QTest::qWaitFor(
        [&] {
            const QModelIndex font = RowOf(*tree, QStringLiteral("font.otf"));
            return font.isValid() && RowOf(*tree, QStringLiteral("sub")).isValid() &&
                   !Shown(*tree, font, 2).isEmpty();
        },
        60000);
    // The column fit follows the folder's loading: wait until the type column
    // is as wide as the font's type (a generous deadline; on failure the
    // widths are compared below all the same).
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // The row is looked up anew on each try, because a QModelIndex may not outlive a
            // change to the model.
            const QString type = Shown(*tree, RowOf(*tree, QStringLiteral("font.otf")), 2);
            return tree->header()->sectionSize(2) >= tree->fontMetrics().horizontalAdvance(type);
        },
        30000));
    for (int column = 0; column < 4; ++column)
        texts.headers << tree->model()->headerData(column, Qt::Horizontal).toString();
    // These object names are the ones Qt gives the children of its own widget dialog; a native
    // platform dialog would have none of them.
    texts.fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
    texts.fileTypeLabel = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text();
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    texts.openButton = buttons->button(QDialogButtonBox::Open)->text();
    const QModelIndex font = RowOf(*tree, QStringLiteral("font.otf"));
    texts.folderType = Shown(*tree, RowOf(*tree, QStringLiteral("sub")), 2);
    texts.fontType = Shown(*tree, font, 2);
    texts.fontSize = Shown(*tree, font, 1);
    texts.fontDate = Shown(*tree, font, 3);
    texts.typeColumnWidth = tree->header()->sectionSize(2);
    texts.fontTypeWidth = tree->fontMetrics().horizontalAdvance(texts.fontType);
    return texts;
}

class JapaneseQtDialogs : public MainWindowTest {
protected:
    // The translations go in before the test opens the dialog, since Qt's widgets take their texts
    // as they are built. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(InstallQtTranslations());
    }
};

TEST_F(JapaneseQtDialogs, TheOpenFileDialogShowsJapaneseTextsNamesDatesAndSizes)
{
    const QString folder = m_dir.filePath(QStringLiteral("listing"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), folder + QStringLiteral("/font.otf")));
    // Date and size come from the copy in the listed folder, the same file the dialog describes,
    // so no fixed values are needed.
    const QDateTime modified = QFileInfo(folder + QStringLiteral("/font.otf")).lastModified();
    const qint64 size = QFileInfo(folder + QStringLiteral("/font.otf")).size();

    FileDialogTexts texts;
    // Set up before the menu item is triggered, because the dialog is read and rejected while it
    // is open; texts is filled by the time trigger() returns.
    WhenModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            texts = ReadFileDialog(*dialog, folder);
            dialog->reject();
        } else {
            ADD_FAILURE() << "not a file dialog";
            // Another dialog is closed as well, so that it can't stay open and hold up the test.
            static_cast<QDialog*>(modal)->reject();
        }
    });
    QAction* openItem = menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("開く(&O)...")});
    ASSERT_NE(openItem, nullptr);
    openItem->trigger();

    ASSERT_TRUE(texts.listed);
    EXPECT_EQ(texts.headers, (QStringList{QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("タイプ"),
                                          QStringLiteral("更新日")}));
    EXPECT_EQ(texts.fileNameLabel, QStringLiteral("ファイル名(&N):"));
    EXPECT_EQ(texts.fileTypeLabel, QStringLiteral("ファイルの種類:"));
    // Only the start is compared, so a mnemonic after the word, as in 開く(&O), passes.
    EXPECT_TRUE(texts.openButton.startsWith(QStringLiteral("開く"))) << texts.openButton.toStdString();
    EXPECT_EQ(texts.folderType, QStringLiteral("フォルダ"));
    EXPECT_EQ(texts.fontType, QStringLiteral("OpenType フォント"));
    // Named outright rather than taken from the default locale, so the expected date and size
    // don't follow the machine's settings.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    EXPECT_EQ(texts.fontDate, japanese.toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(texts.fontSize, japanese.formattedDataSize(size));
    EXPECT_GE(texts.typeColumnWidth, texts.fontTypeWidth);
}

} // namespace
