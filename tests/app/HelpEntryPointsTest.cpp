// Every help button and help menu item, reached the way the user reaches it,
// asks the opener for an existing page of the built Help folder: the page of
// its own window or dialog.

#include "app/MacroDlg.h"
#include "app/MainFrameBars.h"
#include "app/NewMacroDlg.h"
#include "app/SetupMacroDlg.h"
#include "app/MyWindowsManagerDialog.h"
#include "app/SelectSynchroDlg.h"
#include "bitmap/BmpExpandShearDlg.h"
#include "bitmap/BmpOptionDlg.h"
#include "bitmap/BmpRotateDlg.h"
#include "bitmap/CampusSizeDlg.h"
#include "chartable/BushuRelationshipDialogBar.h"
#include "chartable/BushuRelationshipSetupDlg.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableWnd.h"
#include "chartable/InputCodeDlg.h"
#include "chartable/InputNumDlg.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "editor/CircleSizeDlg.h"
#include "editor/EditSetBoldThinDlg.h"
#include "editor/GuideLinePropertyDlg.h"
#include "editor/PrintDlg.h"
#include "editor/FilterEnvOutlineDlg.h"
#include "editor/FilterEnvThicknessDlg.h"
#include "editor/RectSizeDlg.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/ImportNameGlyphDlg.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "model/DocumentWindows.h"
#include "platform/HelpViewer.h"
#include "sheets/GPOSPropoMetricsDlg.h"
#include "sheets/RefSideBearingDlg.h"
#include "sysfonts/GlyphPreviewPropertyDlg.h"
#include "sysfonts/GlyphPreviewWnd.h"
#include "sysfonts/PreviewSetupDlg.h"
#include "sysfonts/SelectGaijiCodeDlg.h"
#include "sysfonts/SelectLinkGaijiFileDlg.h"

#include "common/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Two of these ids, kHelpContents and kContextHelp, are matched against the data of the main bar's
// actions to find their buttons. All except kHelpContents are also passed to RunCommand.
constexpr unsigned kHelpContents = 57667;
constexpr unsigned kContextHelp = 57669;
constexpr unsigned kRelatedWindow = 33119;
constexpr unsigned kShowCharTable = 32814;

// Puts a recording opener in place of the real one, so a help request only adds its path to
// m_opened. A test makes one request, then calls openedPage(), which checks that path and empties
// the list for the next step.
class HelpEntryPoints : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_previousOpener = SetHelpOpenerForTest([this](const QString& path) {
            m_opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture, so the previous opener goes back before the
        // fixture is destroyed, and before the base class takes down its own setup.
        SetHelpOpenerForTest(m_previousOpener);
        MainWindowTest::TearDown();
    }
    // The one page asked for since the last call, when it exists.
    QString openedPage()
    {
        // The list is emptied as it is read, even when a check below fails, so one wrong step does
        // not spill into the next. A second call without a new request reports 0 pages.
        const QStringList opened = std::exchange(m_opened, {});
        // A failure is returned as text in angle brackets, which can't equal a page name, so the
        // caller's EXPECT_EQ fails and prints the reason. Two requests, even for the same page,
        // give "<2 pages: ...>"; a single path to a missing file gives "<1 pages: ...>".
        if (opened.size() != 1 || !QFileInfo::exists(opened.front()))
            return QStringLiteral("<%1 pages: %2>").arg(opened.size()).arg(opened.join(QLatin1Char(' ')));
        // absolutePath() is the folder that holds the page, so a page in a subfolder of Help is
        // refused too. Both sides are compared as text, without resolving symbolic links.
        if (QFileInfo(opened.front()).absolutePath() != QFileInfo(QStringLiteral(KIVREL_APP_DIR "/Help")).absoluteFilePath())
            return QStringLiteral("<outside the Help folder: %1>").arg(opened.front());
        return QFileInfo(opened.front()).fileName();
    }
    // Picks the item of that text from the pop-up menu the action opens.
    static void chooseFromNextMenu(const QString& text)
    {
        // Call this before the click that opens the menu: a menu run modally keeps that click from
        // returning until it closes, so the choice has to come from a timer ticking in the menu's
        // own event loop.
        auto* timer = new QTimer;
        timer->setInterval(5);
        // The timer has no parent and ends itself at the first tick that finds a menu open;
        // earlier ticks just return and wait. Each call therefore has to be followed by the
        // opening of a menu.
        QObject::connect(timer, &QTimer::timeout, [timer, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before any action is triggered, since an action that runs an event loop
            // would let another tick in. The timer is deleted later because this code is running
            // inside its own signal.
            timer->stop();
            timer->deleteLater();
            for (QAction* action : menu->actions())
                if (action->text() == text && action->isEnabled())
                    action->trigger();
            // Triggering an action from code does not close the popup. Closing it here also covers
            // the case where no enabled item has the text; the test then sees 0 pages instead of
            // hanging on an open menu.
            menu->close();
        });
        timer->start();
    }
    // Accepts the label in full-width or half-width katakana, anywhere in the text, so an added
    // mnemonic does not matter. The first match is returned, or null when there is none, which the
    // caller has to check.
    static QAbstractButton* helpButtonOf(QWidget& window)
    {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->text().contains(QStringLiteral("ヘルプ")) || button->text().contains(QStringLiteral("ﾍﾙﾌﾟ")))
                return button;
        return nullptr;
    }

    QStringList m_opened;
    HelpOpener m_previousOpener;
};

// One dialog, how to build it and the file name of its page. The maker receives the main frame
// because the window list is constructed from it; the other makers ignore it.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(CMainFrame&)> make;
    const char* page;
};

// The table holds makers instead of widgets because it is initialised before main() runs, when no
// QApplication exists yet and a widget can't be created. Dialogs may share a page, as both shape
// sizes do with shape-size.html.
const DialogCase kDialogs[] = {
    {"rectangle size", [](CMainFrame&) { return std::make_unique<CRectSizeDlg>(); }, "shape-size.html"},
    {"ellipse size", [](CMainFrame&) { return std::make_unique<CCircleSizeDlg>(); }, "shape-size.html"},
    {"bitmap options", [](CMainFrame&) { return std::make_unique<CBmpOptionDlg>(); }, "bitmap-option.html"},
    {"bitmap stretch", [](CMainFrame&) { return std::make_unique<CBmpExpandShearDlg>(); }, "bitmap-transform.html"},
    {"bitmap rotate", [](CMainFrame&) { return std::make_unique<CBmpRotateDlg>(); }, "bitmap-transform.html"},
    {"canvas size", [](CMainFrame&) { return std::make_unique<CCampusSizeDlg>(); }, "campus-size.html"},
    {"bold or thin", [](CMainFrame&) { return std::make_unique<CEditSetBoldThinDlg>(); }, "bold-thin.html"},
    {"thickness filter",
     [](CMainFrame&) { return std::make_unique<CFilterEnvThicknessDlg>(ThicknessFilterSettings{}, false); },
     "filter-settings.html"},
    {"hollow filter", [](CMainFrame&) { return std::make_unique<CFilterEnvOutlineDlg>(HollowFilterSettings{}, false); },
     "filter-settings.html"},
    {"point coordinates", [](CMainFrame&) { return std::make_unique<CInputNumDlg>(); }, "input-num.html"},
    {"code entry", [](CMainFrame&) { return std::make_unique<CInputCodeDlg>(); }, "input-code.html"},
    {"table settings", [](CMainFrame&) { return std::make_unique<CSetCharTblSizeDlg>(); }, "char-table-size.html"},
    {"related settings",
     [](CMainFrame&) { return std::make_unique<CBushuRelationshipSetupDlg>(BushuRelationshipSettings{}); },
     "related-setup.html"},
    {"preview settings", [](CMainFrame&) { return std::make_unique<CPreviewSetupDlg>(); }, "preview-setup.html"},
    {"preview one-character frame",
     [](CMainFrame&) { return std::make_unique<CGlyphPreview1CodeMultiSizeWakuPropertyDlg>(); }, "preview-property.html"},
    {"preview several-characters frame",
     [](CMainFrame&) { return std::make_unique<CGlyphPreview1SizeMultiCodeWakuPropertyDlg>(); }, "preview-property.html"},
    {"side-bearing presets", [](CMainFrame&) { return std::make_unique<CRefSideBearingDlg>(); }, "side-bearings.html"},
    {"proportional metrics", [](CMainFrame&) { return std::make_unique<CGPOSPropoMetricsDlg>(); }, "propo-metrics.html"},
    {"batch copy", [](CMainFrame&) { return std::make_unique<CFileCopyDlg>(); }, "file-copy.html"},
    {"synchronised copies",
     [](CMainFrame&) { return std::make_unique<CSelectSynchroDlg>(false, std::vector<SyncCandidate>{}); }, "synchro.html"},
    {"synchronised sibling windows",
     [](CMainFrame&) { return std::make_unique<CSelectSynchroDlg>(true, std::vector<SyncCandidate>{}); }, "synchro.html"},
    {"window list", [](CMainFrame& frame) { return std::make_unique<CMyWindowsManagerDialog>(frame); }, "window-list.html"},
    {"print settings", [](CMainFrame&) { return std::make_unique<CPrintDlg>(); }, "print-settings.html"},
    {"guide line", [](CMainFrame&) { return std::make_unique<CGuideLinePropertyDlg>(); }, "guide-line.html"},
    {"intermediate font",
     [](CMainFrame&) { return std::make_unique<CMakeMiddleFileDlg>(MiddleFileSettings{}, nullptr); }, "middle-font.html"},
    {"gaiji links", [](CMainFrame&) { return std::make_unique<CSelectLinkGaijiFileDlg>(); }, "gaiji-link.html"},
    {"gaiji code picker", [](CMainFrame&) { return std::make_unique<CSelectGaijiCodeDlg>(); }, "gaiji-code.html"},
    {"glyphs of the family name",
     [](CMainFrame&) { return std::make_unique<CImportNameGlyphDlg>(QStringLiteral("書体名"), QString()); },
     "name-glyphs.html"},
    {"macros", [](CMainFrame&) { return std::make_unique<CMacroDlg>(); }, "macro.html"},
    {"macro settings",
     [](CMainFrame&) { return std::make_unique<CSetupMacroDlg>(QStringLiteral("vi"), QStringLiteral("Main"), QStringLiteral("Application")); },
     "macro.html"},
    {"new macro", [](CMainFrame&) { return std::make_unique<CNewMacroDlg>(); }, "macro.html"},
};

TEST_F(HelpEntryPoints, EveryDialogsHelpButtonOpensItsPage)
{
    for (const DialogCase& c : kDialogs) {
        // Names the dialog in each failure of this round, as the assertions below are the same for
        // every row.
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> dialog = c.make(main());
        // Shown with show(), which returns at once, so the loop can go on to click. Without it the
        // button would not count as visible.
        dialog->show();
        QAbstractButton* help = helpButtonOf(*dialog);
        // A dialog without a help button ends the whole test here, so the rows after it are not
        // tried.
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isEnabled());
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_EQ(openedPage(), QString::fromUtf8(c.page));
        // Context help while the dialog is the active window opens the same page.
        QApplication::setActiveWindow(dialog.get());
        main().RunCommand(kContextHelp);
        // The page is compared only if the dialog is still the active window after the command,
        // because context help depends on which window is active.
        if (QApplication::activeWindow() == dialog.get())
            EXPECT_EQ(openedPage(), QString::fromUtf8(c.page));
        // Drops whatever the context help recorded when the comparison above was skipped. Left in
        // the list, it would make the next dialog's click count as 2 pages.
        m_opened.clear();
        dialog->close();
    }
    EXPECT_TRUE(NothingShown());
}

TEST_F(HelpEntryPoints, HelpMenuAndMainBarOpenTheIndexAndTheActiveWindowsPage)
{
    QAction* contents = nullptr;
    QAction* context = nullptr;
    // Menu and items are found by their full text, mnemonic included, so a changed label leaves
    // the pointers null and stops the test at the assertions below.
    for (QAction* menu : main().menuBar()->actions())
        if (menu->text() == QStringLiteral("ヘルプ(&H)"))
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == QStringLiteral("ヘルプ目次(&H)"))
                    contents = item;
                if (item->text() == QStringLiteral("状況依存のヘルプ(&C)"))
                    context = item;
            }
    ASSERT_NE(contents, nullptr);
    ASSERT_NE(context, nullptr);
    contents->trigger();
    EXPECT_EQ(openedPage(), QStringLiteral("index.html"));
    // Context help follows the active window, so the main window is made active first. No font has
    // been opened by this test yet, which is why main.html is expected.
    QApplication::setActiveWindow(&main());
    context->trigger();
    EXPECT_EQ(openedPage(), QStringLiteral("main.html"));

    QToolBar* bar = main().bars().mainBar;
    // The same two pages again through the toolbar. Its actions are matched by the command id in
    // their data, and the click goes to the widget the bar made for the action, as a user's would.
    for (const auto& [command, page] : {std::pair{kHelpContents, "index.html"}, std::pair{kContextHelp, "main.html"}}) {
        QAction* button = nullptr;
        for (QAction* action : bar->actions())
            if (action->data().toUInt() == command)
                button = action;
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
        EXPECT_EQ(openedPage(), QString::fromUtf8(page)) << command;
    }

    // With a font open, the same menu item and the same active main window now lead to the glyph
    // window's page instead of main.html.
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    QApplication::setActiveWindow(&main());
    context->trigger();
    EXPECT_EQ(openedPage(), QStringLiteral("glyph-window.html"));
    EXPECT_TRUE(NothingShown());
}

TEST_F(HelpEntryPoints, TheCharacterTablesMenuOpensItsPage)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    main().RunCommand(kShowCharTable);
    settle();
    // The table window is taken from the application state, where the command leaves it. The cast
    // gives null both when no window was made and when it is of another type.
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_NE(table, nullptr);
    // Armed before the menu button is clicked, so that the timer is already running when the menu
    // comes up.
    chooseFromNextMenu(QStringLiteral("ヘルプ"));
    table->dialogBar()->menuButton()->click();
    EXPECT_EQ(openedPage(), QStringLiteral("char-table.html"));
}

TEST_F(HelpEntryPoints, TheRelatedCharacterMenuOpensItsPage)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    main().RunCommand(kRelatedWindow);
    settle();
    // This window is held by the document and not by the application state, so the document
    // returned by open() is needed to reach it.
    auto* related = dynamic_cast<CBushuRelationshipWnd*>(doc->m_pRelatedWnd.data());
    ASSERT_NE(related, nullptr);
    chooseFromNextMenu(QStringLiteral("ヘルプ"));
    QTest::mouseClick(related->Bar()->m_menuButton, Qt::LeftButton);
    EXPECT_EQ(openedPage(), QStringLiteral("related-chars.html"));
}

TEST_F(HelpEntryPoints, ThePreviewWindowsHelpButtonOpensItsPage)
{
    ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
    // The window is opened directly through the document windows object, not by a menu command.
    // QPointer turns null by itself if the window is destroyed.
    QPointer<QWidget> window = KvDocumentWindows().OpenPreviewWindow(QStringLiteral("preview"));
    auto* preview = dynamic_cast<CGlyphPreviewWnd*>(window.data());
    ASSERT_NE(preview, nullptr);
    QAction* help = nullptr;
    // The help button is recognised by the preview window's own ID_HELP in the action's data, not
    // by its text.
    for (QAction* action : preview->ToolBar()->actions())
        if (action->data().toInt() == CGlyphPreviewWnd::ID_HELP)
            help = action;
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(preview->ToolBar()->widgetForAction(help), Qt::LeftButton);
    EXPECT_EQ(openedPage(), QStringLiteral("glyph-preview.html"));
    // The preview is closed and the pending events are run before TearDown begins.
    preview->close();
    settle();
}

} // namespace
