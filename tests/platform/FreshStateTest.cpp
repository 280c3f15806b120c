// The test main's reset before each test. The first test plants what a
// careless test leaves behind (the clipboard's types read just before it
// ends among it); the second runs after it (declaration order,
// as the dedicated check in tests/CMakeLists.txt runs them) and finds none of
// it. With the reset turned off (KIVREL_TEST_KEEP_STATE=1) the second test
// fails, which that check expects: leftovers do not go unnoticed.

#include "common/FrameworkTestSupport.h"
#include "common/FreshState.h"
#include "common/TestSupport.h"
#include "sheets/ModalDriver.h"
#include "platform/AppFolders.h"
#include "platform/ClipboardTypes.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("FreshState");
const QString kName = QStringLiteral("PlantedValue");
const QRect kPlantedPlace(40, 40, 300, 200);

TEST(FreshState, APlantedTestLeavesASettingAFileAWindowAResolutionHeldInputAndThePointerOverIt)
{
    ASSERT_TRUE(WriteSettingDword(kSection, kName, 7));
    QDir().mkpath(AppFolders::userDataFolder());
    QFile planted(QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("planted.txt")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    auto* window = new QWidget; // left open on purpose
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("planted"));
    window->setGeometry(kPlantedPlace);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseMove(window, QPoint(100, 100));
    CScreenDpi::SetForTesting(144, 144);
    // Shift and the left button pressed and never released.
    QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mousePress(window, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
    ASSERT_TRUE(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    ASSERT_TRUE(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
    // The clipboard's types read just now: the commands' states wait a pause
    // before they read a change.
    ClipboardTypes::ForPaste();
    ASSERT_GT(ClipboardTypes::MsUntilReadDue(), 0);
    EXPECT_EQ(UserStateLeftovers().size(), 6) << UserStateLeftovers().join(u'\n').toStdString();
}

TEST(FreshState, TheNextTestStartsWithNoneOfIt)
{
    uint32_t value = 0;
    EXPECT_FALSE(ReadSettingDword(kSection, kName, value)) << value;
    EXPECT_TRUE(UserStateLeftovers().isEmpty()) << UserStateLeftovers().join(u'\n').toStdString();
    EXPECT_NE(CScreenDpi::DpiX(), 144) << "the screen's own resolution";
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    // The test's first copy is read as soon as it is made, as in a new
    // process, not held back by a read of the test before.
    EXPECT_EQ(ClipboardTypes::MsUntilReadDue(), 0);
    EXPECT_TRUE(ClipboardTypes::ChangeWaiting());
    // A window opened where the planted one was is not under the pointer.
    QWidget window;
    window.setAttribute(Qt::WA_Hover);
    window.setGeometry(kPlantedPlace);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.underMouse());
}

// A test that fails while a dialog is up over a modified document, with a
// driver still waiting for a dialog to come, an answer scripted and the
// clipboard filled; the test after it (declaration order, as the dedicated
// check in tests/CMakeLists.txt runs them, failure expected) meets none of
// it. Both are disabled: only that check runs them.
const char* const kTouchedBy = "touchedByAnEarlierTest";

TEST(FreshStateAfterAFailure, DISABLED_APlantedTestFailsWithADialogAndADocumentOpen)
{
    FrameworkFixture framework;
    CDocument* document = framework.docTemplate().OpenDocumentFile(QString());
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag();
    QGuiApplication::clipboard()->setText(QStringLiteral("planted"));
    MessageRecorder::instance().scriptAnswers({IDNO});
    QDialog dialog(framework.mainFrame().window());
    WhenModal([&dialog](QWidget*) {
        // Waits for a second dialog, which this test never opens.
        WhenModal([](QWidget* next) { next->setProperty(kTouchedBy, true); }, &dialog);
        ASSERT_TRUE(false) << "planted failure, with the dialog up";
    });
    dialog.exec();
}

TEST(FreshStateAfterAFailure, DISABLED_TheNextTestFindsNoneOfIt)
{
    EXPECT_TRUE(UserStateLeftovers().isEmpty()) << UserStateLeftovers().join(u'\n').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(AfxGetApp(), nullptr) << "the document's application";
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(KvMessageBox(QStringLiteral("?"), MB_YESNO), IDYES) << "an answer scripted before";
    QDialog dialog;
    WhenModal([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.property(kTouchedBy).toBool()) << "the earlier test's driver acted on this test's dialog";
}

} // namespace
