// A path typed into the open dialog that is no font file a program can read
// is refused with the cause it really has: symbolic links that lead round in
// a circle are no missing file, and a file the system makes up under /sys or
// /proc (shorter than the size it states) is no hardware error.

#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <gtest/gtest.h>

namespace {

class OpenRefusedCauses : public MainWindowTest {};

TEST_F(OpenRefusedCauses, EachPathIsRefusedWithItsRealCause)
{
    const QString itself = m_dir.filePath(QStringLiteral("itself.otf"));
    ASSERT_TRUE(QFile::link(itself, itself));
    const QString first = m_dir.filePath(QStringLiteral("first.otf"));
    const QString second = m_dir.filePath(QStringLiteral("second.otf"));
    ASSERT_TRUE(QFile::link(second, first));
    ASSERT_TRUE(QFile::link(first, second));
    const char* loop = "シンボリック リンクが循環しているか、たどるリンクが多すぎる";
    const char* systemFile = "通常のファイルではない (/sys や /proc の中の、システムが内容を作るファイル)";
    const struct {
        QString path;
        const char* cause;
    } cases[] = {
        {itself, loop},
        {first, loop},
        // A page long by its size, three bytes or so when read.
        {QStringLiteral("/sys/devices/system/cpu/online"), systemFile},
        {QStringLiteral("/proc/version"), systemFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        recorder().clear();
        EXPECT_TRUE(OpenWithCtrlO(main(), c.path));
        settle();
        EXPECT_EQ(documentCount(0), 0);
        EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：%2")
                                         .arg(c.path, QString::fromUtf8(c.cause))));
    }
}

} // namespace
