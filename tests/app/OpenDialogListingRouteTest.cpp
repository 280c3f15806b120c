// The open dialog lists a folder without opening a file of it: each entry's
// type comes from its name. A file the system makes up (/proc/kmsg, listed
// when a user types /proc/version) blocks a read for good, and the dialog
// asks for the types on the program's only thread of windows.

#include "common/FolderListingProbe.h"
#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <QDir>
#include <QFileSystemModel>

#include <gtest/gtest.h>

namespace {

class OpenDialogListing : public MainWindowTest {};

TEST_F(OpenDialogListing, AFolderIsListedWithTypesByNameAndNoFileOpened)
{
    const QString folder = m_dir.filePath(QStringLiteral("listed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::vector<MisleadingFile> files = WriteMisleadingFiles(folder);
    ASSERT_FALSE(files.empty());
    const FileOpenWatch watch(folder);
    ASSERT_TRUE(watch.Watching());

    QStringList shown;
    bool listed = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QLineEdit* name = dialog ? OpenDialogNameField(dialog) : nullptr;
        auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (!name || !model) {
            ADD_FAILURE() << "not the open dialog";
            CloseUnfinishedDialog(modal);
            return;
        }
        // A folder's path and Return: the dialog goes into the folder.
        QTest::keyClicks(name, folder);
        QTest::keyClick(name, Qt::Key_Return);
        listed = WaitForTypes(*model, folder, files, shown);
        dialog->reject();
    });
    PressCtrlO(main());

    ASSERT_TRUE(listed);
    EXPECT_EQ(shown, TypesOfNames(files));
    EXPECT_EQ(watch.Opened(), QStringList());
}

} // namespace
