// The batch jobs' progress window (code and percentage texts, cancel that
// only asks) and the CSV export's file dialog with its extra check box.

#include "exchange/CSVFileDialog.h"
#include "exchange/CopyAnimation.h"
#include "exchange/DlgProgress.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the progress window and the CSV export dialog through real widgets and reads the results
// back from their labels, bar and flag. Owner is the parent of the progress window and collects
// the abort messages sent to it, so a test can see both what was asked and when it arrived. The
// abort messages are posted, so a test has to deliver the owner's pending events before it looks
// at the collected requests.
class Owner : public QWidget {
public:
    std::vector<std::pair<uintptr_t, intptr_t>> abortRequests;

protected:
    bool event(QEvent* event) override
    {
        // Only the abort message is consumed; other events, and other messages too, go on to
        // QWidget.
        if (KvMessageEvent* message = KvMessageEvent::from(event); message && message->message() == WM_USER + 100) {
            abortRequests.emplace_back(message->wParam(), message->lParam());
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(DlgProgress, ShowsTheCodeEveryStepAndThePercentageWhenItMoves)
{
    Owner owner;
    CDlgProgress dialog(&owner);
    // Chooses how SetProgress writes the code: hexadecimal here, decimal after the flag is cleared
    // below.
    dialog.m_bHexCode = true;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.animation()->IsPlaying());
    dialog.SetProgress(0x4E00, 12);
    EXPECT_EQ(dialog.codeText()->text(), QStringLiteral("4E00"));
    EXPECT_EQ(dialog.percentText()->text(), QStringLiteral(" 12%"));
    EXPECT_EQ(dialog.progressBar()->value(), 12);

    // The same percentage again: only the code changes, even when the texts
    // were touched since.
    dialog.percentText()->setText(QStringLiteral("marker"));
    dialog.SetProgress(0x4E01, 12);
    EXPECT_EQ(dialog.codeText()->text(), QStringLiteral("4E01"));
    EXPECT_EQ(dialog.percentText()->text(), QStringLiteral("marker"));

    dialog.m_bHexCode = false;
    // Decimal codes are padded to five places and percentages to three, so 1234 becomes " 1234"
    // and 5 becomes "  5%".
    dialog.SetProgress(1234, 5);
    EXPECT_EQ(dialog.codeText()->text(), QStringLiteral(" 1234"));
    EXPECT_EQ(dialog.percentText()->text(), QStringLiteral("  5%"));
    EXPECT_EQ(dialog.progressBar()->value(), 5);

    dialog.SetCodeLabel(QStringLiteral("CID："));
    EXPECT_EQ(dialog.codeLabel()->text(), QStringLiteral("CID："));
}

TEST(DlgProgress, CancelAsksTheOwnerEachTimeAndTheWindowStays)
{
    Owner owner;
    CDlgProgress dialog(&owner);
    dialog.Create();
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    // Button, Escape and closing the window are three routes to the same request, and none of them
    // hides the window.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(owner.abortRequests.empty()) << "posted, not sent";
    // Delivers what is pending for the owner without running an event loop; the three requests
    // then appear in the order they were made.
    QCoreApplication::sendPostedEvents(&owner);
    using Request = std::pair<uintptr_t, intptr_t>;
    EXPECT_EQ(owner.abortRequests, (std::vector<Request>{{2, 0}, {2, 0}, {2, 0}}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST(CCSVFileDialog, CheckBoxClicksSetTheSaveWidthsFlag)
{
    // The filter text holds pairs of description and pattern divided by bars. A pattern is added
    // in parentheses only where the description lacks it, as the second filter shows.
    CCSVFileDialog dialog(false, QStringLiteral("csv"), QStringLiteral("glyphs.csv"),
                          QStringLiteral("CSVファイル (*.csv)|*.csv|すべてのファイル|*.*||"));
    // The extra check box is a widget inside Qt's own dialog, which a native dialog could not
    // hold.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("csv"));
    EXPECT_EQ(dialog.nameFilters(), QStringList({QStringLiteral("CSVファイル (*.csv)"),
                                                 QStringLiteral("すべてのファイル (*.*)")}));
    EXPECT_FALSE(dialog.m_bSaveWidths);
    // Shown before the click, because visibility is tested and the click point is computed from
    // the box's height.
    dialog.show();
    QCheckBox* box = dialog.saveWidthsBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("文字幅を保存(&W)"));
    // On the box itself: the row is wider than the box and its text.
    const QPoint indicator(box->height() / 2, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator);
    EXPECT_TRUE(dialog.m_bSaveWidths);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator);
    EXPECT_FALSE(dialog.m_bSaveWidths);
}

} // namespace
