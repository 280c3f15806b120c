// Every file dialog of the program tells its entries' types by name, the
// folder it starts in as well: that one is listed while the dialog is being
// built, before it shows.

#include "platform/FileDialogDetails.h"

#include "common/FolderListingProbe.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileDialogTypes, TheStartFolderIsListedByNameWithoutOpeningAFile)
{
    InstallFileDialogDetails();
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<MisleadingFile> files = WriteMisleadingFiles(folder.path());
    ASSERT_FALSE(files.empty());
    const FileOpenWatch watch(folder.path());
    ASSERT_TRUE(watch.Watching());

    QFileDialog dialog(nullptr, QString(), folder.path());
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QStringList shown;
    ASSERT_TRUE(WaitForTypes(*model, folder.path(), files, shown));
    EXPECT_EQ(shown, TypesOfNames(files));
    EXPECT_EQ(watch.Opened(), QStringList());
}
