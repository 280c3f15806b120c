// The program's own files, each written by the route that writes it, with
// what anyone may have put under its name: a named pipe no one reads, a link
// to one, a file marked read-only (which root, whom the system lets write
// anything, would write over). No route waits, and what was there stays as
// it was.

#include "app/AppCommandIds.h"
#include "app/MyApp.h"
#include "exchange/MiddleFontJob.h"
#include "exchange/Utf16LogFile.h"
#include "model/FileCheckReport.h"
#include "platform/AppFolders.h"
#include "platform/AppLog.h"
#include "platform/GaijiLinks.h"
#include "platform/ModalRunner.h"
#include "platform/QtSettingsStore.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "sheets/AddSideBearingDlg.h"
#include "sheets/RefSideBearingDlg.h"

#include "common/TestNameOf.h"
#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long beyond any route here, short enough that a route waiting on a pipe
// fails the test rather than hanging it.
constexpr auto kOwnFilePipeDeadline = std::chrono::seconds(20);

struct OwnFileRoute {
    const char* what;
    std::function<QString()> path;
    std::function<void()> write;
    // Brings the route to where it must reach the file again (none: nothing).
    std::function<void()> prepare = {};
};

QString StartLogPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(LoadKvString(IDS_APP_NAME) + QStringLiteral("ログファイル (内容を確認後、削除してよい）.txt"));
}

void WriteTheStartLog()
{
    CMyApp app;
    app.m_bLog = true;
    app.OpenLogFile();
    AppLogFormat("line\n");
    AppLogClose();
}

QString MiddleFontLogPath()
{
    return QDir(TestUserRoot()).filePath(QString::fromUtf8(kMiddleFontLogName));
}

void WriteTheMiddleFontLog()
{
    Utf16LogFile log;
    int osError = 0;
    if (log.Open(MiddleFontLogPath(), osError))
        log.Write(QStringLiteral("line\n"));
    log.Close();
}

QString FileCheckReportPath()
{
    return FileCheckReport::PathFor(QStringLiteral("明朝"));
}

void WriteAFileCheckReport()
{
    FileCheckReport report;
    if (report.Create(FileCheckReportPath()))
        report.WriteExtremes(FontExtremes {});
}

void WriteAGaijiLink()
{
    ApplyGaijiLinks({{QStringLiteral("IPAexGothic"), FixturePath(QStringLiteral("gaiji.kvl"))}});
}

QString SideBearingPresetsPath()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("Data/LRSide.csv"));
}

// Adds a pair in the side-bearing dialog and confirms it, as the user does.
void WriteASideBearingPreset()
{
    ModalRunner<CAddSideBearingDlg>::Install([](CAddSideBearingDlg& dialog) {
        dialog.leftEdit()->setText(QStringLiteral("10"));
        dialog.rightEdit()->setText(QStringLiteral("20"));
        dialog.accept();
        return dialog.result();
    });
    ModalRunner<CRefSideBearingDlg>::Install([](CRefSideBearingDlg& dialog) {
        dialog.OnAdd();
        dialog.accept();
        return dialog.result();
    });
    {
        CRefSideBearingDlg dialog;
        dialog.m_strFileName = QStringLiteral("Data\\LRSide.csv");
        dialog.DoModal();
    }
    ModalRunner<CRefSideBearingDlg>::Install(nullptr);
    ModalRunner<CAddSideBearingDlg>::Install(nullptr);
}

QString SettingsStorePath()
{
    return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini"));
}

void WriteASetting()
{
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("x"), 1);
}

// A file dialog reads Qt's settings as it is made and writes them as it goes.
void OpenAndCloseAFileDialog()
{
    QFileDialog dialog(nullptr, QStringLiteral("own files"), TestUserRoot());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    dialog.hide();
}

// Qt keeps its settings file as it last read it and reads it again only
// when it changed: the user's file, as a dialog leaves it, is what a pipe
// or a mark then takes the place of.
void OpenAFileDialogOnTheUsersSettings()
{
    RestoreQtSettingsStoreForTesting();
    for (const QString& path : {QtSettingsFilePath(), QtSettingsFilePath() + QStringLiteral(".lock")})
        QFile::remove(path);
    OpenAndCloseAFileDialog();
}

const OwnFileRoute kOwnFileRoutes[] = {
    {"the start's log", StartLogPath, WriteTheStartLog},
    {"the intermediate font's log", MiddleFontLogPath, WriteTheMiddleFontLog},
    {"the file check's report", FileCheckReportPath, WriteAFileCheckReport},
    {"the gaiji links' store", GaijiLinkStorePath, WriteAGaijiLink},
    {"the side-bearing presets", SideBearingPresetsPath, WriteASideBearingPreset},
    {"the settings store", SettingsStorePath, WriteASetting},
    {"the settings store's lock", [] { return SettingsStorePath() + QStringLiteral(".lock"); }, WriteASetting},
    {"Qt's own settings", QtSettingsFilePath, OpenAndCloseAFileDialog, OpenAFileDialogOnTheUsersSettings},
    {"Qt's own settings' lock", [] { return QtSettingsFilePath() + QStringLiteral(".lock"); }, OpenAndCloseAFileDialog,
     OpenAFileDialogOnTheUsersSettings},
};

void PlantFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

enum class Planted { Pipe, LinkToAPipe, ReadOnlyFile };

const char* PlantedName(Planted planted)
{
    switch (planted) {
    case Planted::Pipe:
        return "a pipe";
    case Planted::LinkToAPipe:
        return "a link to a pipe";
    case Planted::ReadOnlyFile:
        return "a read-only file";
    }
    return "";
}

struct FileState {
    mode_t mode = 0;
    ino_t inode = 0;
    QByteArray bytes;
};

std::optional<FileState> StateOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    FileState state {status.st_mode, status.st_ino, {}};
    if (S_ISREG(status.st_mode))
        state.bytes = ReadWholeFile(path);
    return state;
}

class OwnFilesOfTheProgram : public RecordedMessagesTest,
                             public ::testing::WithParamInterface<std::tuple<size_t, Planted>> {
protected:
    void TearDown() override
    {
        QFile::remove(m_path);
        m_pipe.reset();
        RestoreQtSettingsStoreForTesting();
    }
    const OwnFileRoute& route() const { return kOwnFileRoutes[std::get<0>(GetParam())]; }
    Planted planted() const { return std::get<1>(GetParam()); }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<UnwrittenFifo> m_pipe;
};

TEST_P(OwnFilesOfTheProgram, AreNeitherWaitedOnNorWrittenOverWhateverHoldsTheirName)
{
    if (planted() == Planted::ReadOnlyFile && ::geteuid() != 0)
        GTEST_SKIP() << "only root may write over a file marked read-only";
    if (route().prepare)
        route().prepare();
    m_path = route().path();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile::remove(m_path);
    switch (planted()) {
    case Planted::Pipe:
        m_pipe = std::make_unique<UnwrittenFifo>(m_path, kOwnFilePipeDeadline);
        break;
    case Planted::LinkToAPipe:
        m_pipe = std::make_unique<UnwrittenFifo>(m_dir.filePath(QStringLiteral("pipe")), kOwnFilePipeDeadline);
        ASSERT_TRUE(QFile::link(m_pipe->Path(), m_path));
        break;
    case Planted::ReadOnlyFile:
        PlantFile(m_path, "kept\n");
        ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);
        break;
    }
    ASSERT_TRUE(!m_pipe || m_pipe->Made());
    const std::optional<FileState> before = StateOf(m_path);
    ASSERT_TRUE(before);

    QElapsedTimer clock;
    clock.start();
    route().write();
    QCoreApplication::processEvents();

    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(kOwnFilePipeDeadline).count() / 2) << "the route waited";
    if (m_pipe) {
        EXPECT_FALSE(m_pipe->Released()) << "the route waited on the pipe";
        const std::optional<FileState> pipe = StateOf(m_pipe->Path());
        EXPECT_TRUE(pipe && S_ISFIFO(pipe->mode)) << "the pipe was replaced";
    }
    const std::optional<FileState> after = StateOf(m_path);
    ASSERT_TRUE(after) << "what held the name went";
    EXPECT_EQ(after->mode, before->mode);
    EXPECT_EQ(after->inode, before->inode) << "replaced";
    EXPECT_EQ(after->bytes, before->bytes) << "written over";
}

INSTANTIATE_TEST_SUITE_P(Routes, OwnFilesOfTheProgram,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kOwnFileRoutes)),
                                            ::testing::Values(Planted::Pipe, Planted::LinkToAPipe, Planted::ReadOnlyFile)),
                         [](const auto& info) {
                             return TestNameOf(std::string(kOwnFileRoutes[std::get<0>(info.param)].what) + " as "
                                               + PlantedName(std::get<1>(info.param)));
                         });

} // namespace
