// The framework's command line: switches after "/" or "-", and paths, which
// on Linux begin with "/" as well.

#include "platform/CommandLineInfo.h"

#include "common/TestSupport.h"

namespace {

struct SwitchCase {
    QString argument;
    bool isSwitch;
};

TEST(CommandLine, TellsSwitchesFromAbsolutePaths)
{
    // "/tmp" has the same shape as "/NewFile", one slash and a name, so the spelling alone cannot
    // tell them apart. The row relies on /tmp being there on the machine that runs the test.
    const SwitchCase cases[] = {
        {QStringLiteral("/NewFile"), true},
        {QStringLiteral("-NewFile"), true},
        {QStringLiteral("/usr/share/fonts/a.otf"), false},
        {QStringLiteral("/tmp"), false}, // exists
        {QStringLiteral("font.otf"), false},
        {QStringLiteral("/"), false},
    };
    for (const SwitchCase& c : cases)
        EXPECT_EQ(CCommandLineInfo::IsSwitch(c.argument), c.isSwitch) << c.argument.toStdString();
}

TEST(CommandLine, AFileNameMakesTheShellCommandOpen)
{
    CCommandLineInfo info;
    // The first argument is the program's own name, as in argv. The second half passes it alone
    // and expects FileNew, which shows it is not taken for a file to open.
    info.ParseArguments({QStringLiteral("kivrel"), QStringLiteral("/home/a/b.otf")});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, QStringLiteral("/home/a/b.otf"));

    CCommandLineInfo none;
    none.ParseArguments({QStringLiteral("kivrel")});
    EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
}

} // namespace
