// The program's own message box with a text far longer than a screen: the
// box stays on the screen with its OK button reachable, shows the text's
// beginning and keeps the whole text in its details.

#include "platform/MessageService.h"

#include "common/TestScope.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Puts the program's service in place of the recorder for the test's length.
class QtMessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { m_recorder = MessageService::install(nullptr); }
    void TearDown() override { MessageService::install(m_recorder); }

private:
    MessageService* m_recorder = nullptr;
};

// Runs `look` on the message box once it is up, from its own event loop,
// then presses its OK button.
void WhenBoxUp(std::function<void(QMessageBox&)> look, QDeadlineTimer deadline = QDeadlineTimer(60000))
{
    QTimer::singleShot(5, RunningTestScope(), [look = std::move(look), deadline]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            look(*box);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else if (!deadline.hasExpired()) {
            WhenBoxUp(std::move(look), deadline);
        } else {
            ADD_FAILURE() << "no message box came up";
        }
    });
}

TEST_F(QtMessageBoxes, AHugeTextKeepsTheBoxAndItsOkButtonOnTheScreen)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"one line of letters", QString(1000000, u'a')},
        {"one line of kana", QString(1000000, QChar(0x3042))},
        {"many short lines", QStringLiteral("行\n").repeated(500000)},
        {"words", QStringLiteral("word ").repeated(200000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        bool looked = false;
        WhenBoxUp([&](QMessageBox& box) {
            looked = true;
            EXPECT_TRUE(screen.contains(box.frameGeometry())) << "box " << box.frameGeometry().height() << " high";
            QPushButton* ok = qobject_cast<QPushButton*>(box.button(QMessageBox::Ok));
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isVisible());
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            // Long runs get invisible break opportunities; the letters are the text's own.
            const QString shown = box.text().remove(QChar(0x200B));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
            EXPECT_TRUE(c.text.startsWith(shown.chopped(1).left(150)));
            // The details hold the whole text in lines short enough to open at once.
            const QString details = box.detailedText();
            EXPECT_EQ(QString(details).remove(u'\n'), QString(c.text).remove(u'\n'));
            qsizetype longest = 0;
            for (const QStringView line : QStringView(details).split(u'\n'))
                longest = std::max(longest, line.size());
            EXPECT_LE(longest, 200);
        });
        EXPECT_EQ(KvMessageBox(c.text, MB_OK | MB_ICONERROR), IDOK);
        EXPECT_TRUE(looked);
    }
}

TEST_F(QtMessageBoxes, AShortTextIsShownWholeWithoutDetails)
{
    const QString text = QStringLiteral("ファイルa.otfのオープンに失敗しました。\n原因：ファイルではなくフォルダー");
    bool looked = false;
    WhenBoxUp([&](QMessageBox& box) {
        looked = true;
        EXPECT_EQ(box.text(), text);
        EXPECT_TRUE(box.detailedText().isEmpty());
    });
    EXPECT_EQ(KvMessageBox(text, MB_OK), IDOK);
    EXPECT_TRUE(looked);
}

} // namespace
