// Every file dialog of the program tells its entries' types by name, the
// folder it starts in as well: that one is listed while the dialog is being
// built, before it shows.

#include "platform/FileDialogDetails.h"
#include "platform/FileTypesByName.h"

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
    const FolderListed listed(*model, folder.path());
    EXPECT_EQ(model->iconProvider(), &FileTypesByName::Shared()) << "the types by name are given while it is built";
    ASSERT_TRUE(listed.Wait()) << "the start folder was never listed";
    EXPECT_EQ(TypesShown(*model, folder.path(), files), TypesOfNames(files));
    EXPECT_EQ(watch.Opened(), QStringList());
}
