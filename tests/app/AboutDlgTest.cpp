// The about box's diagnostic report: its lines, the padded name column of the
// template fonts, and the copy to the clipboard.

#include "app/AboutDlg.h"

#include "common/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The inputs are fixed so the report can be compared word for word. administrator keeps its
// default, which the first test expects to read as a standard user.
AboutReportInputs sampleInputs()
{
    AboutReportInputs inputs;
    inputs.systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    inputs.programFolder = QStringLiteral("/opt/kivrel/");
    inputs.templateFiles = {
        {QStringLiteral("GAIJI_3.bin"), QDateTime(QDate(2024, 3, 7), QTime(9, 5))},
        {QStringLiteral("Jap13P_3.bin"), QDateTime(QDate(2024, 12, 25), QTime(23, 59))},
    };
    inputs.tempFolder = QStringLiteral("/tmp/");
    // One value for each unit shown: 512 stays in bytes, 3 * 2^30 reads 3.00 GB and 1536 / 1024
    // reads 1.50 KB. The ull suffix is needed because 3 << 30 does not fit a 32-bit int.
    inputs.tempSpace = AboutReportInputs::DiskSpace{512, 3ull << 30, 1536};
    return inputs;
}

TEST(AboutReport, HasItsLinesInOrderWithTheNameColumnPadded)
{
    // The name column is 16 wide: 11 characters and 5 spaces, then 12 and 4. Month and day are
    // padded to two digits but hour and minute are not, so 09:05 reads 9:5.
    const QString expected = QStringLiteral(
        "Debian GNU/Linux 12 (bookworm)\n"
        "Kivrel バージョン 14.0.0\n"
        "インストール先:\n"
        "/opt/kivrel/\n"
        "----------- BINファイル情報 ------------\n"
        "GAIJI_3.bin     更新日時:2024年03月07日 9:5\n"
        "Jap13P_3.bin    更新日時:2024年12月25日 23:59\n"
        "----------------------------------------\n"
        "TEMPパス=/tmp/\n"
        "利用可能: 512 Bytes\n"
        "全体　　: 3.00 GB\n"
        "空き　　: 1.50 KB\n"
        "----------------------------------------\n"
        "標準ユーザ");
    EXPECT_EQ(BuildAboutReport(sampleInputs()), expected);
}

TEST(AboutReport, LeavesOutWhatCannotBeKnown)
{
    AboutReportInputs inputs = sampleInputs();
    inputs.systemVersion.clear();
    inputs.templateFiles.clear();
    inputs.tempSpace.reset();
    inputs.administrator = true;
    const QString report = BuildAboutReport(inputs);
    EXPECT_TRUE(report.startsWith(QStringLiteral("OSバージョン不明\n")));
    // The two rules touch because no template rows stand between them, and the next rule follows
    // the TEMP line directly because the disk space is missing.
    EXPECT_TRUE(report.contains(QStringLiteral("------------\n----------------------------------------\nTEMPパス=/tmp/\n"
                                               "----------------------------------------\n管理者ユーザ")));
    EXPECT_FALSE(report.contains(QStringLiteral("利用可能")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("管理者ユーザ")));
}

// The values differ from machine to machine, so only their form is checked; both user kinds end in
// the same word.
TEST(AboutReport, CollectedFromThisMachineEndsWithTheUserKind)
{
    const AboutReportInputs inputs = AboutReportInputs::Collect();
    EXPECT_TRUE(inputs.programFolder.endsWith(u'/'));
    EXPECT_TRUE(inputs.tempFolder.endsWith(u'/'));
    const QString report = BuildAboutReport(inputs);
    EXPECT_TRUE(report.endsWith(QStringLiteral("ユーザ")));
}

TEST(AboutDialog, ShowsTheVersionAndCopiesTheReport)
{
    CAboutDlg dialog(sampleInputs(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    // findChild goes by object name and returns null when the name changes. The version is spelled
    // out here and in the expected report, so both change together.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("バージョン 14.0.0"));
    EXPECT_EQ(dialog.reportText(), BuildAboutReport(sampleInputs()));

    // Emptied first, so text left from before cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    dialog.findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), BuildAboutReport(sampleInputs()));
}

} // namespace
