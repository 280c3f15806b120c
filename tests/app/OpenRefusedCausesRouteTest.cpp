// A path typed into the open dialog that is no font file a program can read
// is refused with the cause it really has: symbolic links that lead round in
// a circle are no missing file, and a file the system makes up under /sys or
// /proc (shorter than the size it states) is no hardware error.

#include "common/MainWindowFixture.h"
#include "sheets/ModalDriver.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class OpenRefusedCauses : public MainWindowTest {
protected:
    // Ctrl+O on the main window, the path typed into the dialog's file name
    // field and Return, as a user opens a file.
    void openWithCtrlO(const QString& path)
    {
        bool typed = false;
        WhenModal([&typed, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << "not the open dialog";
            ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }))
                << "the file name field has no focus";
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QTest::keyClicks(name, path);
            typed = true;
            QTest::keyClick(name, Qt::Key_Return);
            // A completion list that opened over the field takes the first Return.
            if (dialog->isVisible())
                QTest::keyClick(name, Qt::Key_Return);
        });
        QApplication::setActiveWindow(&main());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        QTest::keyClick(&main(), Qt::Key_O, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(typed);
    }
};

TEST_F(OpenRefusedCauses, EachPathIsRefusedWithItsRealCause)
{
    const QString itself = m_dir.filePath(QStringLiteral("itself.otf"));
    ASSERT_EQ(::symlink(QFile::encodeName(itself).constData(), QFile::encodeName(itself).constData()), 0);
    const QString first = m_dir.filePath(QStringLiteral("first.otf"));
    const QString second = m_dir.filePath(QStringLiteral("second.otf"));
    ASSERT_EQ(::symlink(QFile::encodeName(second).constData(), QFile::encodeName(first).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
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
        openWithCtrlO(c.path);
        EXPECT_EQ(documentCount(0), 0);
        EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：%2")
                                         .arg(c.path, QString::fromUtf8(c.cause))));
    }
}

} // namespace
