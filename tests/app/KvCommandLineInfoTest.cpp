// The program's switches, and "WaitTerminate" with its process id, which is
// never taken for a file name.

#include "app/KvCommandLineInfo.h"

#include "common/TestSupport.h"

namespace {

// One row of the table: the arguments as typed after the program name, which the loop puts in
// front, and the four results expected of them.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    // 0 when no process id was given or the one given cannot be used, so waitTerminate tells a
    // bare switch from none.
    int64_t waitPid;
    bool waitTerminate;
    bool newFile;
    QString fileName;
};

TEST(KvCommandLine, ParsesSwitchesAndTheProcessIdOfWaitTerminate)
{
    const QString font = QStringLiteral("/home/u/a.otf");
    // The rows after "wait then file" fix how the id is taken: a second pair replaces 5 with 9, a
    // path after the switch leaves the id 0 and is still the file name, and "-3" gives neither an
    // id nor a file name.
    const CommandLineCase cases[] = {
        {"nothing", {}, 0, false, false, {}},
        {"file", {font}, 0, false, false, font},
        {"new file", {QStringLiteral("/NewFile")}, 0, false, true, {}},
        {"new file is case-sensitive", {QStringLiteral("/newfile")}, 0, false, false, {}},
        {"wait", {QStringLiteral("/WaitTerminate"), QStringLiteral("123")}, 123, true, false, {}},
        {"wait lower case", {QStringLiteral("/waitterminate"), QStringLiteral("123")}, 123, true, false, {}},
        {"wait with dash", {QStringLiteral("-WAITTERMINATE"), QStringLiteral("77")}, 77, true, false, {}},
        {"wait then file", {QStringLiteral("/WaitTerminate"), QStringLiteral("5"), font}, 5, true, false, font},
        {"last pair wins", {QStringLiteral("/WaitTerminate"), QStringLiteral("5"), QStringLiteral("/WaitTerminate"), QStringLiteral("9")}, 9, true, false, {}},
        {"no number", {QStringLiteral("/WaitTerminate"), font}, 0, true, false, font},
        {"negative", {QStringLiteral("/WaitTerminate"), QStringLiteral("-3")}, 0, true, false, {}},
    };
    for (const CommandLineCase& c : cases) {
        // A new object for each row, so no switch or id carries over from the row before.
        CKvCommandLineInfo info;
        info.ParseArguments(QStringList({QStringLiteral("kivrel")}) + c.arguments);
        EXPECT_EQ(info.m_nWaitTerminatePid, c.waitPid) << c.name;
        EXPECT_EQ(info.m_bWaitTerminate, c.waitTerminate) << c.name;
        EXPECT_EQ(info.m_bNewFile, c.newFile) << c.name;
        EXPECT_EQ(info.m_strFileName, c.fileName) << c.name;
    }
}

TEST(KvCommandLine, OtherSwitchesAreRecognised)
{
    CKvCommandLineInfo info;
    // The first entry stands for the program and must not become the file name; "/" and "-" both
    // introduce a switch.
    info.ParseArguments({QStringLiteral("kivrel"), QStringLiteral("/FileCopy"), QStringLiteral("-Gaiji"),
                         QStringLiteral("/MakeMiddleFile")});
    EXPECT_TRUE(info.m_bFileCopy);
    EXPECT_TRUE(info.m_bGaiji);
    EXPECT_TRUE(info.m_bMakeMiddleFile);
    EXPECT_TRUE(info.m_strFileName.isEmpty());
}

} // namespace
