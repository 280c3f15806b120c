#include "platform/TempFiles.h"

#include "platform/AppFolders.h"
#include "platform/AppLog.h"
#include "platform/GaijiFontConfig.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file at that path, no longer listened on.
bool MakeSocketAt(const QString& path)
{
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    if (socketFd < 0 || size_t(bytes.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    const bool bound = ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socketFd);
    return bound;
}

TEST(TempFiles, TemplateFontsByKindAndSupplement)
{
    const QString system = AppFolders::programFolder() + QStringLiteral("/System/");
    const struct {
        int kind;
        int supplement;
        const char* file;
    } cases[] = {{0, 7, "JapPr6N_2.bin"}, {0, 3, "Jap13P_3.bin"}, {0, 6, "Jap14P_3.bin"}, {1, 7, "Jap13P_3.bin"},
                 {2, 0, "Jap13P_3.bin"},  {3, 4, "Jap13P_3.bin"}, {4, 7, "GAIJI_3.bin"},  {5, 0, ""}};
    for (const auto& c : cases) {
        for (const bool monospaced : {false, true}) {
            QString path;
            GetTemplateFontPath(c.kind, c.supplement, monospaced, path);
            EXPECT_EQ(path, system + QString::fromLatin1(c.file)) << c.kind << " " << c.supplement;
        }
    }
}

TEST(TempFiles, TempFilePathIsANewPrivateFile)
{
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        QString path;
        GetTempFilePath(path);
        ASSERT_FALSE(path.isEmpty());
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile());
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("KV")));
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
    }
    for (const QString& path : seen)
        QFile::remove(path);
}

TEST(TempFiles, TempFontPathNeverReusesAFileOrFollowsALink)
{
    const QString folder = OwnTempFontFolder();
    EXPECT_TRUE(folder.startsWith(TempFontFolder() + u'/'));
    EXPECT_TRUE(folder.startsWith(TestUserRoot()));
    QString first;
    MakeTempFontPath(first);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(first.endsWith(QStringLiteral(".otf")));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(folder).absolutePath());

    // Names planted in the folder are never handed out again.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QFile(victim).open(QIODevice::WriteOnly));
    QSet<QString> planted;
    for (int i = 0; i < 20; ++i) {
        const QString name = QDir(folder).filePath(QStringLiteral("Temp%1.otf").arg(i, 6, 16, QLatin1Char('0')));
        QFile::link(victim, name);
        planted.insert(name);
    }
    for (int i = 0; i < 20; ++i) {
        QString path;
        MakeTempFontPath(path);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(planted.contains(path));
        EXPECT_NE(path, first);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        QFile::remove(path);
    }
    for (const QString& name : planted)
        QFile::remove(name);
    QFile::remove(first);
}

// A link put in place of this copy's font folder, or of the folder of all
// copies, leads no font and no change of rights to the folder it points to:
// no path is given.
TEST(TempFiles, TempFontPathRefusesALinkedFolder)
{
    QTemporaryDir elsewhere;
    const QString root = TempFontFolder();
    for (const QString& linked : {OwnTempFontFolder(), root}) {
        SCOPED_TRACE(linked.toStdString());
        QDir().mkpath(QFileInfo(linked).absolutePath());
        ASSERT_TRUE(QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                                | QFile::ExeOther));
        const QFile::Permissions before = QFileInfo(elsewhere.path()).permissions();
        QDir().rmdir(linked); // the folder of all copies, left empty by the case before
        ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
        QString path = QStringLiteral("unchanged");
        MakeTempFontPath(path);
        EXPECT_TRUE(path.isEmpty()) << path.toStdString();
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(QFileInfo(elsewhere.path()).permissions(), before);
        QFile::remove(linked);
    }
    QDir(root).removeRecursively();
}

// The program's folder of temporary fonts owned by another uid: as the home
// shows it (a home on NFS or CIFS reports the server's uid for its files), a
// font is installed there and a start after the copy was killed removes it;
// owned by a stranger, no font is installed there, since no start would take
// it away again.
TEST(TempFiles, AFolderOwnedByAnotherUidTakesAFontOnlyWhereAStartRemovesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another uid";
    const QString root = TempFontFolder();
    const QByteArray home = QFile::encodeName(QDir::homePath());
    struct stat homeStatus {};
    ASSERT_EQ(::stat(home.constData(), &homeStatus), 0);
    const auto restore = qScopeGuard([&] {
        EXPECT_EQ(::chown(home.constData(), homeStatus.st_uid, homeStatus.st_gid), 0);
        QDir(root).removeRecursively();
    });
    constexpr uid_t kOtherUid = 4242;
    const struct {
        const char* what;
        bool homeShowsTheSameUid;
    } rows[] = {{"owned as the home is", true}, {"owned by a stranger", false}};
    for (const auto& [what, homeShowsTheSameUid] : rows) {
        SCOPED_TRACE(what);
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_EQ(::chown(QFile::encodeName(root).constData(), kOtherUid, kOtherUid), 0);
        const uid_t homeOwner = homeShowsTheSameUid ? kOtherUid : homeStatus.st_uid;
        ASSERT_EQ(::chown(home.constData(), homeOwner, homeOwner), 0);

        QString font;
        MakeTempFontPath(font);
        EXPECT_EQ(font.isEmpty(), !homeShowsTheSameUid);
        if (font.isEmpty()) {
            EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
            continue;
        }
        // A start that finds this copy gone.
        EXPECT_TRUE(RemoveOrphanTemporaryFonts({}, true));
        EXPECT_FALSE(QFileInfo::exists(font));
        EXPECT_FALSE(QFileInfo::exists(OwnTempFontFolder()));
    }
}

// A copy that crashed or was killed left its temporary fonts installed for
// every program; the next copy removes them, and only theirs.
TEST(TempFiles, OrphanTemporaryFontsAreRemovedAndLiveCopiesKeepTheirs)
{
    auto plant = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("OTTO") == 4;
    };
    const QString root = TempFontFolder();
    const QString dead = root + QStringLiteral("/copy-4000001/TempAAAAAA.otf");
    const QString live = root + QStringLiteral("/copy-4000002/TempBBBBBB.otf");
    const QString loose = root + QStringLiteral("/TempCCCCCC.otf");
    const QString unrelated = root + QStringLiteral("/notes/keep.txt");
    for (const QString& path : {dead, live, loose, unrelated})
        ASSERT_TRUE(plant(path)) << path.toStdString();

    // Another copy runs: loose files of older versions may be its own.
    EXPECT_TRUE(RemoveOrphanTemporaryFonts({4000002}, true));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dead).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(loose));
    EXPECT_TRUE(QFileInfo::exists(unrelated));

    // Alone, with nothing of a dead copy left, loose files go too.
    EXPECT_TRUE(RemoveOrphanTemporaryFonts({4000002}, false));
    EXPECT_FALSE(QFileInfo::exists(loose));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_FALSE(RemoveOrphanTemporaryFonts({4000002}, false));
    QDir(root).removeRecursively();
}

// The folder of temporary fonts as a start finds it: a link named as a dead
// copy's folder leads to a user's three-level tree of documents, another to
// a folder holding files named as the program names its fonts; a dead
// copy's own folder holds, beside its font, a user's file, a folder and a
// link named as a font. Only the dead copy's font and the links to folders
// go: nothing a link leads to, nothing else the program did not make, and
// the folder stays while it holds anything. Then the program's own folder
// is a link: nothing goes at all.
TEST(TempFiles, OrphanRemovalFollowsNoLinkAndTakesOnlyTheProgramsFonts)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QStringList tree = {documents + QStringLiteral("/a/b/c/letter.txt"), documents + QStringLiteral("/a/b/note.txt"),
                              documents + QStringLiteral("/a/TempABCDEF.otf"), documents + QStringLiteral("/top.txt")};
    const QString lookalikes = home.filePath(QStringLiteral("lookalikes"));
    const QStringList lookalikeFiles = {lookalikes + QStringLiteral("/TempAAAAAA.otf"), lookalikes + QStringLiteral("/.uuid")};
    const QString root = TempFontFolder();
    const QString dead = root + QStringLiteral("/copy-4000021");
    const QString deadFont = dead + QStringLiteral("/TempZZZZZZ.otf");
    const QStringList deadKept = {dead + QStringLiteral("/notes.txt"), dead + QStringLiteral("/sub/TempYYYYYY.otf")};
    for (const QString& path : tree + lookalikeFiles + deadKept + QStringList {deadFont}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept") == 4) << path.toStdString();
    }
    ASSERT_TRUE(QFile::link(documents, root + QStringLiteral("/copy-4000022")));
    ASSERT_TRUE(QFile::link(lookalikes, root + QStringLiteral("/copy-4000023")));
    ASSERT_TRUE(QFile::link(tree.front(), dead + QStringLiteral("/TempXXXXXX.otf")));
    const auto allKept = [&] {
        for (const QString& path : tree + lookalikeFiles + deadKept)
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    };

    EXPECT_TRUE(RemoveOrphanTemporaryFonts({}, false));
    EXPECT_FALSE(QFileInfo::exists(deadFont));
    allKept();
    EXPECT_TRUE(QFileInfo(dead + QStringLiteral("/TempXXXXXX.otf")).isSymLink());
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/copy-4000022")).isSymLink());

    // The program's folder itself a link to a folder laid out as it is.
    const QString aside = home.filePath(QStringLiteral("aside"));
    ASSERT_TRUE(QDir().rename(root, aside));
    const QString font = aside + QStringLiteral("/copy-4000024/TempWWWWWW.otf");
    QDir().mkpath(QFileInfo(font).absolutePath());
    ASSERT_TRUE(QFile(font).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(aside, root));
    EXPECT_FALSE(RemoveOrphanTemporaryFonts({}, false));
    EXPECT_TRUE(QFileInfo(font).isFile());
    allKept();
    QFile::remove(root);
}

// Names a user may give a font of their own beside the program's, in a dead
// copy's folder and loose in the program's folder while no other copy runs:
// only "Temp" with six letters or digits and ".otf" is the program's.
TEST(TempFiles, OnlyTheNamesTheProgramGivesAreTakenForItsFonts)
{
    const QString root = TempFontFolder();
    const QString dead = root + QStringLiteral("/copy-4000031");
    const QStringList users = {QStringLiteral("TempleGothic.otf"), QStringLiteral("TempABCDE.otf"),
                               QStringLiteral("TempABCDEFG.otf"), QStringLiteral("TempABC-EF.otf"),
                               QStringLiteral("tempABCDEF.otf"), QStringLiteral("TempABCDEF.ttf"),
                               QStringLiteral("TempéABCD.otf")};
    const QStringList programs = {QStringLiteral("TempAb12Z9.otf"), QStringLiteral("Temp000000.otf")};
    QStringList kept, gone;
    for (const QString& folder : {dead, root}) {
        for (const QString& name : users)
            kept << folder + u'/' + name;
        for (const QString& name : programs)
            gone << folder + u'/' + name;
    }
    for (const QString& path : kept + gone) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("OTTO") == 4) << path.toStdString();
    }

    EXPECT_TRUE(RemoveOrphanTemporaryFonts({}, false));
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    for (const QString& path : gone)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    QDir(root).removeRecursively();
}

// The font configuration opens every file of the folders it scans, and a
// named pipe no one writes holds it, and the start, for good. Pipes and
// sockets anywhere in the program's folder go before it scans: loose, in a
// dead copy's folder (which then goes, empty), in a live copy's and in a
// folder below, and a link to a user's pipe, which stays; a font stays.
TEST(TempFiles, NamedPipesAndSocketsInTheProgramsFolderAreRemoved)
{
    const QString root = TempFontFolder();
    const QString dead = root + QStringLiteral("/copy-4000032");
    const QString live = root + QStringLiteral("/copy-4000033");
    const QString below = root + QStringLiteral("/notes/deeper");
    for (const QString& folder : {dead, live, below})
        ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    const QString usersPipe = elsewhere.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(usersPipe).constData(), 0600), 0);
    const QStringList pipes = {root + QStringLiteral("/TempAAAAAA.otf"), dead + QStringLiteral("/fifo"),
                               live + QStringLiteral("/TempBBBBBB.otf"), below + QStringLiteral("/p")};
    for (const QString& pipe : pipes)
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe.toStdString();
    const QString socketPath = live + QStringLiteral("/s");
    ASSERT_TRUE(MakeSocketAt(socketPath));
    const QString linkToPipe = live + QStringLiteral("/TempCCCCCC.otf");
    ASSERT_TRUE(QFile::link(usersPipe, linkToPipe));
    const QString font = live + QStringLiteral("/TempDDDDDD.otf");
    ASSERT_TRUE(QFile(font).open(QIODevice::WriteOnly));

    EXPECT_TRUE(RemoveOrphanTemporaryFonts({4000033}, true));
    for (const QString& path : pipes + QStringList {socketPath, linkToPipe}) {
        struct stat status {};
        EXPECT_NE(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo(font).isFile());
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(usersPipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    QDir(root).removeRecursively();
}

// Both font folders of the program's, the temporary fonts' and the gaiji
// links', as a start sweeps them: whatever the font configuration would wait
// on (it opens every file) or walk into (it walks every folder a link leads
// to) goes, loose or a level below, and only that: the program's link to a
// gaiji file, a font, a link that leads nowhere, and everything the links
// lead to stay.
TEST(TempFiles, WhatWouldHoldTheFontConfigurationLeavesBothFontFolders)
{
    QTemporaryDir users;
    const QString usersPipe = users.filePath(QStringLiteral("pipe"));
    const QString usersFolder = users.filePath(QStringLiteral("folder"));
    const QString usersFolderPipe = usersFolder + QStringLiteral("/pipe");
    const QString usersFont = users.filePath(QStringLiteral("gaiji.tte"));
    const QString usersLink = users.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(usersFolder));
    ASSERT_TRUE(QFile::link(usersPipe, usersLink));
    for (const QString& pipe : {usersPipe, usersFolderPipe})
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile(usersFont).open(QIODevice::WriteOnly));
    const struct {
        QString folder;
        std::function<bool()> sweep;
    } folders[] = {
        {TempFontFolder(), [] { return RemoveOrphanTemporaryFonts({4000041}, true); }},
        {GaijiFontLinkFolder(), [] { return RemoveGaijiLinkFolderHazards(); }},
    };
    for (const auto& [folder, sweep] : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QString below = folder + QStringLiteral("/copy-4000041");
        ASSERT_TRUE(QDir().mkpath(below));
        const QStringList pipes = {folder + QStringLiteral("/pipe"), below + QStringLiteral("/pipe")};
        for (const QString& pipe : pipes)
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ASSERT_TRUE(MakeSocketAt(folder + QStringLiteral("/socket")));
        const QStringList links = {QStringLiteral("toPipe"), QStringLiteral("toDevice"), QStringLiteral("toFolder"),
                                   QStringLiteral("toLinkToPipe"), QStringLiteral("copy-4000041/toFolder")};
        const QStringList targets = {usersPipe, QStringLiteral("/dev/null"), usersFolder,
                                     usersLink, usersFolder};
        ASSERT_TRUE(QFile::link(usersPipe, below + QStringLiteral("/toPipe")));
        for (qsizetype i = 0; i < links.size(); ++i)
            ASSERT_TRUE(QFile::link(targets[i], folder + u'/' + links[i])) << links[i].toStdString();
        const QString gaijiLink = folder + QStringLiteral("/0123456789ab-gaiji.tte");
        const QString dangling = folder + QStringLiteral("/gone");
        const QString font = below + QStringLiteral("/TempAAAAAA.otf");
        ASSERT_TRUE(QFile::link(usersFont, gaijiLink));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nothing"), dangling));
        ASSERT_TRUE(QFile(font).open(QIODevice::WriteOnly));

        EXPECT_TRUE(sweep());
        QStringList gone = pipes;
        gone << folder + QStringLiteral("/socket") << below + QStringLiteral("/toPipe");
        for (const QString& link : links)
            gone << folder + u'/' + link;
        for (const QString& path : gone) {
            struct stat status {};
            EXPECT_NE(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        }
        for (const QString& kept : {gaijiLink, dangling})
            EXPECT_TRUE(QFileInfo(kept).isSymLink()) << kept.toStdString();
        EXPECT_TRUE(QFileInfo(font).isFile());
        for (const QString& pipe : {usersPipe, usersFolderPipe}) {
            struct stat status {};
            EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode))
                << pipe.toStdString();
        }
        EXPECT_TRUE(QFileInfo(usersFont).isFile());
        EXPECT_TRUE(QFileInfo(usersLink).isSymLink());
        EXPECT_FALSE(sweep());
        QDir(folder).removeRecursively();
    }
}

TEST(TempFiles, NamingIsLoggedOnlyWhenLoggingIsOn)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("log.txt"));
    QString path;
    GetTempFilePath(path);
    QFile::remove(path);
    ASSERT_TRUE(AppLogOpen(logPath));
    GetTempFilePath(path);
    AppLogFormat("書体名=%s ファイルパス=%s\n", "A", "B");
    AppLogClose();
    QFile::remove(path);
    AppLogFormat("not written\n");

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("GetTempFilePath() ") + path + u'\n')) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル：")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("書体名=A ファイルパス=B\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("not written")));
}

} // namespace
