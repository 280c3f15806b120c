// The link by which Qt's file dialog reaches a folder whose name is not
// UTF-8, and the way its answers are taken back to the real paths.

#include "platform/DialogFolderLink.h"

#include "platform/FileNameBytes.h"

#include "common/ScopedEnvironment.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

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
// beside the link (the user went up a level) is in the folder's parent, what
// it answers in the temporary folder is there, and every other path stays
// as it is. The same where the temporary folder is named in code page 932
// bytes (作業), which the dialog reaches by another path.
TEST_F(DialogFolderLinkTest, AnswersAreTakenBackToTheRealFolderAndItsParent)
{
    const QByteArray bytesTemporary = QFile::encodeName(m_dir.path()) + "/\x8D\xEC\x8B\xC6";
    ASSERT_EQ(::mkdir(bytesTemporary.constData(), 0700), 0);
    for (const QByteArray& temporary : {QFile::encodeName(QDir::tempPath()), bytesTemporary}) {
        SCOPED_TRACE(temporary.toHex().toStdString());
        const ScopedEnvironment temporaryFolder("TMPDIR", temporary);
        const QString font = FileNameFromBytes(m_folder + "/kana.otf");
        const DialogFolderLink link(font);
        ASSERT_TRUE(link.IsMade());
        const QString start = link.PathForDialog(font);
        EXPECT_TRUE(start.endsWith(QStringLiteral("/書体/kana.otf"))) << start.toStdString();
        EXPECT_TRUE(QFileInfo(start).isFile()) << "Qt reaches the font through the link";
        const QString linked = QFileInfo(start).absolutePath();
        const QString stand = QFileInfo(linked).absolutePath();
        const QString temporaryAsReached = QFileInfo(stand).absolutePath();

        const struct {
            QString answered;
            QByteArray real;
        } cases[] = {
            {start, m_folder + "/kana.otf"},
            {linked + QStringLiteral("/new.otf"), m_folder + "/new.otf"},
            {linked, m_folder},
            {stand + QStringLiteral("/up.otf"), m_parent + "/up.otf"},
            {stand, m_parent},
            {temporaryAsReached + QStringLiteral("/there.otf"), temporary + "/there.otf"},
            {QStringLiteral("/elsewhere/kana.otf"), "/elsewhere/kana.otf"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(FileNameToBytes(link.RealPath(c.answered)).toHex(), c.real.toHex()) << c.answered.toStdString();
    }
    ::rmdir(bytesTemporary.constData());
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

// Going up from the linked folder asks for its parent: where that parent's
// path is UTF-8 the dialog lists it as it is; where it too is named in bytes,
// the one link is made over for it, so that the private folder still holds
// the link alone, and answers under it are taken back into that parent.
TEST_F(DialogFolderLinkTest, AFolderNamedInBytesAboveTheLinkedOneIsLinkedInItsPlace)
{
    DialogFolderLink link(FileNameFromBytes(m_folder + "/kana.otf"));
    ASSERT_TRUE(link.IsMade());
    const QString privateFolder = QFileInfo(link.PathForDialog(FileNameFromBytes(m_folder))).absolutePath();
    EXPECT_TRUE(link.IsPrivateFolder(privateFolder));
    EXPECT_TRUE(link.IsPrivateFolder(privateFolder + u'/'));
    EXPECT_FALSE(link.IsPrivateFolder(m_dir.path()));

    EXPECT_EQ(link.DialogPathOfFolder(m_dir.path()), m_dir.path());
    EXPECT_EQ(link.DialogPathOfFolder(FileNameFromBytes(m_folder)), privateFolder + QStringLiteral("/書体"));

    const QString parent = link.DialogPathOfFolder(FileNameFromBytes(m_parent));
    EXPECT_EQ(parent, privateFolder + QStringLiteral("/\uFFFD\uFFFDparent"));
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(parent).fileName()});
    EXPECT_TRUE(QFileInfo(parent).isDir()) << "Qt lists the parent through it";
    EXPECT_EQ(FileNameToBytes(CanonicalFileName(parent)), FileNameToBytes(CanonicalFileName(FileNameFromBytes(m_parent))));
    EXPECT_EQ(FileNameToBytes(link.RealPath(parent + QStringLiteral("/new.otf"))).toHex(), (m_parent + "/new.otf").toHex());
    EXPECT_EQ(FileNameToBytes(link.RealPath(privateFolder)).toHex(), QFile::encodeName(m_dir.path()).toHex());
}

// A code page 932 name near the folder's limit grows by half as UTF-8: the
// link takes the shown name cut short, at a character's end, and the dialog
// still reaches the folder and answers into it.
TEST_F(DialogFolderLinkTest, AFolderNameTooLongAsUtf8IsLinkedUnderItsShownNameCutShort)
{
    QByteArray longName;
    for (int i = 0; i < 126; ++i)
        longName += "\x8F\x91"; // 書, 252 bytes; 378 as UTF-8
    const QByteArray folder = m_parent + '/' + longName;
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_TRUE(WriteBytesPath(folder + "/kana.otf", "font"));

    const QString font = FileNameFromBytes(folder + "/kana.otf");
    const DialogFolderLink link(font);
    ASSERT_TRUE(link.IsMade());
    const QString start = link.PathForDialog(font);
    EXPECT_TRUE(QFileInfo(start).isFile()) << "Qt reaches the font through the link";
    const QString linkName = QFileInfo(QFileInfo(start).absolutePath()).fileName();
    EXPECT_LE(linkName.toUtf8().size(), 255);
    EXPECT_TRUE(QStringLiteral("書").repeated(126).startsWith(linkName)) << linkName.toStdString();
    EXPECT_EQ(FileNameToBytes(link.RealPath(QFileInfo(start).absolutePath() + QStringLiteral("/new.otf"))).toHex(),
              (folder + "/new.otf").toHex());
}

// A copy killed while its dialog was open leaves the private folder with its
// link. The next start removes what still looks like one, directly in the
// temporary folder by the path listed, the links but never what they lead
// to; anything else of that name, and one the path reaches another way
// (below the temporary folder, through "..", through a link), is left alone.
TEST_F(DialogFolderLinkTest, TheNextStartRemovesOnlyWhatLooksLikeALeftPrivateFolder)
{
    const QByteArray base = QFile::encodeName(m_dir.path());
    const ScopedEnvironment temporaryFolder("TMPDIR", base);
    ASSERT_EQ(QFile::encodeName(QDir::tempPath()), base);
    ASSERT_EQ(::mkdir((base + "/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink(base.constData(), (base + "/linked").constData()), 0);
    const auto makeFolder = [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; };
    const auto link = [this](const QByteArray& at) { return ::symlink(m_folder.constData(), at.constData()) == 0; };
    const auto withLink = [&](const QByteArray& p) { return makeFolder(p) && link(p + "/\xE6\x9B\xB8\xE4\xBD\x93"); };
    const struct {
        const char* what;
        QByteArray path;
        std::function<bool(const QByteArray&)> make;
        bool removed;
        QByteArray listed = {}; // where not the path
    } cases[] = {
        {"a private folder holding its link", base + "/kivrel-Ab12Cd", withLink, true},
        {"one left between its making and its link", base + "/kivrel-Ef34Gh", makeFolder, true},
        {"one holding a file", base + "/kivrel-Ij56Kl",
         [&](const QByteArray& p) { return makeFolder(p) && link(p + "/a") && WriteBytesPath(p + "/b", "b"); }, false},
        {"a folder of another name", base + "/kivrel-Mn78",
         [&](const QByteArray& p) { return makeFolder(p) && link(p + "/a"); }, false},
        {"a link named as a private folder", base + "/kivrel-Op90Qr", link, false},
        {"nothing", base + "/kivrel-St12Uv", [](const QByteArray&) { return true; }, false},
        {"one below the temporary folder", base + "/sub/kivrel-Wx34Yz", withLink, false},
        {"one listed through ..", base + "/kivrel-Za56Bc", withLink, false, base + "/sub/../kivrel-Za56Bc"},
        {"one listed through a linked folder", base + "/kivrel-Cd78Ef", withLink, false, base + "/linked/kivrel-Cd78Ef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(c.path));
        EXPECT_EQ(RemoveLeftDialogFolder(FileNameFromBytes(c.listed.isEmpty() ? c.path : c.listed)), c.removed);
        struct stat status {};
        EXPECT_EQ(::lstat(c.path.constData(), &status) == 0, c.removed ? false : QByteArray(c.what) != "nothing");
        EXPECT_TRUE(FileNameExists(FileNameFromBytes(m_folder + "/kana.otf"))) << "what the link led to is kept";
    }
}

} // namespace
