// The sheet base: the requested dialog font reaches every page, OK and Apply
// reach the pages that were shown and no others, a page may refuse to be
// left, Cancel takes nothing, removed pages are not shown, and the wizard
// moves one page at a time and ends with its own result.

#include "platform/DialogFont.h"
#include "sheets/CBPropertySheet.h"

#include "ModalDriver.h"
#include "common/TestSupport.h"

#include <QFontDatabase>
#include <QTabBar>

namespace {

// Runs the sheet base with three pages that count the calls they receive, so the tests can tell
// which pages were initialised, asked to leave, applied or cancelled. Each test queues its user
// actions with WhenModal and then starts DoModal or DoModalWithFont, which returns only when the
// queued actions have closed the dialog. Checks on the open dialog therefore sit inside the
// callback, and checks on the result code and the final counts come after it.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(const QString& title) : CPropertyPage(title) {}
    void OnInitDialog() override { ++inits; }
    bool OnKillActive() override
    {
        ++kills;
        // Returning false keeps the sheet on this page, for a tab change as well as for OK and
        // Next.
        return allowLeave;
    }
    bool OnApply() override
    {
        ++applies;
        return CPropertyPage::OnApply();
    }
    void OnCancel() override { ++cancels; }
    int inits = 0, kills = 0, applies = 0, cancels = 0;
    bool allowLeave = true;
};

class PropertySheet : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        for (CountingPage* page : {&a, &b, &c})
            sheet.AddPage(page);
    }
    // Declared before the pages and so destroyed after them. A Qt parent that goes first deletes
    // its child widgets, which must not happen to pages that are plain members.
    CCBPropertySheet sheet{QStringLiteral("試験")};
    CountingPage a{QStringLiteral("一")}, b{QStringLiteral("二")}, c{QStringLiteral("三")};
};

TEST_F(PropertySheet, TheRequestedFontReachesEveryPage)
{
    int result = 0;
    QFont pageFonts[3];
    WhenModal([&](QWidget* dialog) {
        // The fonts are copied while the dialog is open, since they are compared only after the
        // run has ended.
        for (int i = 0; i < 3; ++i)
            pageFonts[i] = sheet.GetPage(i)->font();
        Click(dialog, "cancel");
    });
    result = sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    EXPECT_EQ(result, IDCANCEL);
    const QFont expected = KvDialogFont(QStringLiteral("MS UI Gothic"), 9);
    // Guards against a family name that merely matches as text: the font must exist in the
    // database, or Qt would draw with a substitute.
    EXPECT_TRUE(QFontDatabase::hasFamily(expected.family())) << expected.family().toStdString();
    for (const QFont& font : pageFonts) {
        EXPECT_EQ(font.family(), expected.family());
        EXPECT_EQ(font.pointSize(), 9);
    }
}

TEST_F(PropertySheet, APlainRunKeepsTheProgramsFont)
{
    WhenModal([&](QWidget* dialog) { Click(dialog, "cancel"); });
    sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    WhenModal([&](QWidget* dialog) { Click(dialog, "cancel"); });
    // The second run uses the same sheet without asking for a font, so the request of the first
    // run must be forgotten and the point size fall back to 0.
    sheet.DoModal();
    EXPECT_EQ(sheet.GetPage(1)->font().family(), QApplication::font().family());
    EXPECT_EQ(sheet.RequestedPointSize(), 0);
}

TEST_F(PropertySheet, OkAppliesOnlyThePagesThatWereShown)
{
    WhenModal([&](QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
        // Clicks straight from the first tab to the third, so the middle page is passed over
        // without ever being shown.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        Click(dialog, "ok");
    });
    EXPECT_EQ(sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), IDOK);
    EXPECT_EQ(a.applies, 1);
    EXPECT_EQ(b.applies, 0) << "never shown";
    EXPECT_EQ(c.applies, 1);
    EXPECT_EQ(b.inits, 0);
    EXPECT_EQ(c.kills, 1) << "the page shown is asked before OK";
}

TEST_F(PropertySheet, APageThatRefusesKeepsTheSheetOpenAndCancelTakesNothing)
{
    a.allowLeave = false;
    WhenModal([&](QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // OK asks the active page before applying anything, so the refusal leaves the dialog open
        // with no page applied. Cancel does not need the page's consent.
        Click(dialog, "ok");
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, "cancel");
    });
    EXPECT_EQ(sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), IDCANCEL);
    EXPECT_EQ(a.applies, 0);
    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(b.cancels, 0);
}

TEST_F(PropertySheet, ApplyTakesTheShownPagesAndKeepsTheSheetOpen)
{
    WhenModal([&](QWidget* dialog) {
        EXPECT_FALSE(Button(dialog, "apply")->isEnabled());
        // A page reports its change through SetModified, which enables Apply; applying spends it
        // and the button goes grey again.
        a.SetModified();
        EXPECT_TRUE(Button(dialog, "apply")->isEnabled());
        Click(dialog, "apply");
        EXPECT_EQ(a.applies, 1);
        EXPECT_FALSE(Button(dialog, "apply")->isEnabled());
        Click(dialog, "cancel");
    });
    EXPECT_EQ(sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), IDCANCEL);
}

TEST_F(PropertySheet, RemovedPagesAreNotShown)
{
    // Both overloads are used, by pointer and by index. Taking the last page out first leaves the
    // first one at index 0, so only the middle page remains.
    sheet.RemovePage(&c);
    sheet.RemovePage(0);
    WhenModal([&](QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabBar*>(QStringLiteral("tabs"));
        EXPECT_EQ(tabs->count(), 1);
        EXPECT_EQ(sheet.GetActivePage(), &b);
        Click(dialog, "ok");
    });
    EXPECT_EQ(sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), IDOK);
    EXPECT_EQ(a.inits + c.inits, 0);
    EXPECT_EQ(b.applies, 1);
}

TEST_F(PropertySheet, AWizardMovesPageByPageAndFinishes)
{
    sheet.SetWizardMode();
    b.allowLeave = false;
    WhenModal([&](QWidget* dialog) {
        sheet.SetWizardButtons(PSWIZB_NEXT);
        EXPECT_FALSE(dialog->findChild<QTabBar*>(QStringLiteral("tabs"))->isVisible());
        Click(dialog, "next");
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        Click(dialog, "next");
        EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the page refused";
        b.allowLeave = true;
        Click(dialog, "next");
        // On the last page Finish takes the place of Next. Finishing still asks the page, which is
        // why c counts one kill below.
        sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_FALSE(Button(dialog, "next")->isVisible());
        Click(dialog, "finish");
    });
    EXPECT_EQ(sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9), ID_WIZFINISH);
    EXPECT_EQ(c.kills, 1);
}

} // namespace
