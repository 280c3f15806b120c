// The link by which Qt's file dialog reaches a folder whose name is not
// UTF-8, and the way its answers are taken back to the real paths.

#include "platform/DialogFolderLink.h"

#include "platform/FileNameBytes.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DialogFolderLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = QFile::encodeName(m_dir.path()) + "/\xFF\xFE" + "parent";
        m_folder = m_parent + "/\x8F\x91\x91\xCC";
        ASSERT_EQ(::mkdir(m_parent.constData(), 0700), 0);
        ASSERT_EQ(::mkdir(m_folder.constData(), 0700), 0);
        ASSERT_TRUE(WriteBytesPath(m_folder + "/kana.otf", "font"));
    }
    void TearDown() override { RemoveBytesTree(m_parent); }

    QTemporaryDir m_dir;
    QByteArray m_parent;
    QByteArray m_folder;
};

// The dialog starts at the font through the link, named as the folder is
// shown; what it answers under the link is in the folder, what it answers
// beside the link (the user went up a level) is in the folder's parent, and
// every other path stays as it is.
TEST_F(DialogFolderLinkTest, AnswersAreTakenBackToTheRealFolderAndItsParent)
{
    const QString font = FileNameFromBytes(m_folder + "/kana.otf");
    const DialogFolderLink link(font);
    ASSERT_TRUE(link.IsMade());
    const QString start = link.PathForDialog(font);
    EXPECT_TRUE(start.endsWith(QStringLiteral("/書体/kana.otf"))) << start.toStdString();
    EXPECT_TRUE(QFileInfo(start).isFile()) << "Qt reaches the font through the link";
    const QString linked = QFileInfo(start).absolutePath();
    const QString stand = QFileInfo(linked).absolutePath();

    const struct {
        QString answered;
        QByteArray real;
    } cases[] = {
        {start, m_folder + "/kana.otf"},
        {linked + QStringLiteral("/new.otf"), m_folder + "/new.otf"},
        {linked, m_folder},
        {stand + QStringLiteral("/up.otf"), m_parent + "/up.otf"},
        {stand, m_parent},
        {QStringLiteral("/elsewhere/kana.otf"), "/elsewhere/kana.otf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameToBytes(link.RealPath(c.answered)).toHex(), c.real.toHex()) << c.answered.toStdString();
}

// Only a folder whose path holds bytes that are not UTF-8 gets a link (a
// file so named in a UTF-8 folder is listed where it is), and the link and
// its private folder go with it.
TEST_F(DialogFolderLinkTest, OnlyAFolderNamedWithBytesIsLinkedAndTheLinkGoes)
{
    const QString plain = m_dir.filePath(QStringLiteral("plain/kana.otf"));
    const QString bytesName = m_dir.path() + u'/' + FileNameFromBytes("\x8F\x91\x91\xCC.otf");
    for (const QString& path : {plain, bytesName}) {
        const DialogFolderLink none(path);
        EXPECT_FALSE(none.IsMade());
        EXPECT_EQ(none.PathForDialog(path), FileNameForDisplay(path));
        EXPECT_EQ(none.RealPath(path), path);
    }

    QString linked;
    {
        const DialogFolderLink link(FileNameFromBytes(m_folder));
        ASSERT_TRUE(link.IsMade());
        linked = link.PathForDialog(FileNameFromBytes(m_folder));
        EXPECT_TRUE(QFileInfo(linked).isDir());
    }
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(linked).absolutePath()));
}

} // namespace
