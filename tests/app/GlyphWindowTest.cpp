// The glyph window as a user meets it: the child frame with its code bar and
// history, the editing view's zoom, wheel and keys, the transform commands
// answered through their dialogs, and what activation tells the copies that
// follow along. Everything runs on the real frame and view, offscreen.

#include "app/AppDocumentShell.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameCodeBar.h"
#include "app/ChildFramePlacement.h"
#include "app/MainFrame.h"
#include "app/MeterStatusBar.h"
#include "app/MyApp.h"
#include "editor/ActiveViewZoom.h"
#include "editor/KivrelView.h"
#include "editor/SelectRangeDialogs.h"
#include "editor/ViewCursors.h"
#include "formats/GuideLineFile.h"
#include "editor/Selection.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Counts the paints a widget receives.
class WindowPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on to the widget, so counting does not change how it
        // paints.
        return false;
    }
    int paints = 0;
};

// The helpers that take a document find the glyph through the view at the moment of the call.
// After another glyph or window is shown they therefore read its record and its undo history, and
// a count taken earlier belongs to the earlier glyph.
class GlyphWindow : public MainWindowTest {
protected:
    CChildFrame* frame() { return glyphFrame(); }
    QString field(int id) { return frame()->codeBar()->field(id)->text(); }
    CCharData& shown(CKivrelDoc* doc) { return doc->m_CharData[size_t(view()->m_nGlyph)]; }
    // The leading 0 of the request keeps the glyph in the present window; tests that need a second
    // window pass 1 there instead.
    void show(CKivrelDoc* doc, int glyph)
    {
        ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, uint16_t(glyph)}));
        QCoreApplication::processEvents();
    }
    size_t undoSteps(CKivrelDoc* doc) { return doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
};

// A closed square (the shown glyph's outline is replaced) with the given
// points selected.
void SetSquare(CCharData& record, std::initializer_list<int> selected, int size = 100)
{
    // The points run (0, 0), (size, 0), (size, size), (0, size), so index 1 is the bottom right
    // corner and index 3 the end of the contour. Writing the record directly records no undo step
    // and does not mark the document modified, which lets a test count from here.
    record.m_Outline = {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(size, 0, 0x0001), CGlyphPoint(size, size, 0x0001),
                        CGlyphPoint(0, size, 0x0201)};
    // The selection bit is added with OR, so the point's other flags stay as the list above set
    // them.
    for (int i : selected)
        record.m_Outline[size_t(i)].flags |= PointFlag::Selected;
}

TEST_F(GlyphWindow, OpeningAFontNamesItsFirstGlyphInTheCaptionAndCodeBar)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(frame(), nullptr);
    // The glyph is asked of the document instead of being written down here. The code bar's last
    // field can be compared with it because this font's glyph numbers are its CIDs.
    const int glyph = doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("あ (U+3042)"));
    EXPECT_EQ(field(CodeBarId::Character), QStringLiteral("あ"));
    EXPECT_EQ(field(CodeBarId::ShiftJis), QStringLiteral("82A0"));
    EXPECT_EQ(field(CodeBarId::Jis), QStringLiteral("2422"));
    EXPECT_EQ(field(CodeBarId::Unicode), QStringLiteral("3042"));
    EXPECT_EQ(field(CodeBarId::GlyphIndex), QString::number(glyph));
    // The point table waits at width 0 beside the view; the glyph is fitted.
    EXPECT_EQ(frame()->splitter()->sizes().front(), 0);
    EXPECT_TRUE(view()->m_bFitToWindow);
    EXPECT_GT(view()->m_geom.zoom, 0);
    EXPECT_TRUE(view()->scrollArea()->verticalScrollBar()->isVisibleTo(view()));
    EXPECT_TRUE(NothingShown());
}

// The code bar's CID is the one the font's charset gives the glyph: a
// subset's あ is glyph 3 but CID 843; a font of another keying has no CIDs
// but its glyph numbers.
TEST_F(GlyphWindow, TheCodeBarShowsTheCidOfTheCharset)
{
    const struct {
        const char* font;
        int cid;
    } cases[] = {{"blend-1.otf", 843}, {"kinds-aj1-subset.otf", 843}, {"kinds-named-ja.otf", 6}, {"kinds-identity.otf", 6}};
    for (const auto& c : cases) {
        CKivrelDoc* doc = open(FixturePath(QString::fromLatin1(c.font)));
        ASSERT_NE(doc, nullptr) << c.font;
        const int glyph = doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        show(doc, glyph);
        EXPECT_EQ(field(CodeBarId::Character), QStringLiteral("あ")) << c.font;
        EXPECT_EQ(field(CodeBarId::GlyphIndex), QString::number(c.cid)) << c.font;
        EXPECT_EQ(doc->GlyphLabel(uint16_t(glyph)), QStringLiteral("CID=%1(あ)").arg(c.cid)) << c.font;
        // Each font is closed before the next is opened, so the frame and the view read in the
        // next round belong to that round's font.
        m_app->CloseAllDocuments(true);
        settle();
    }
}

TEST_F(GlyphWindow, CaptionsNameVerticalFormsVariationSequencesAndBareGlyphs)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    show(doc, 7887);
    EXPECT_TRUE(frame()->windowTitle().endsWith(QStringLiteral(" - 縦"))) << frame()->windowTitle().toStdString();
    show(doc, 634);
    EXPECT_TRUE(frame()->windowTitle().endsWith(QStringLiteral(" - 横"))) << frame()->windowTitle().toStdString();

    // U+845B followed by the selector U+E0101 names one particular form of 葛. 0xFFFF is the answer
    // for no glyph, so it is ruled out before the number is shown.
    const uint16_t katsura = doc->GetIVSGlyph(0x845B, 0xE0101);
    ASSERT_NE(katsura, 0xFFFF);
    show(doc, katsura);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("葛 (U+845B U+E0101)"));
    EXPECT_EQ(field(CodeBarId::Unicode), QStringLiteral("845B E0101"));

    // The search wants a glyph that neither the character lookup nor the variation sequence lookup
    // gives a code, and whose record has no flags. Only then has the caption nothing but the CID
    // to name it by.
    int bare = 96;
    uint32_t code = 0, selector = 0;
    for (; bare < int(doc->m_CharData.size()); ++bare) {
        doc->GetGlyphUnicodeAndSelector(uint32_t(bare), code, selector);
        if (doc->GlyphToUnicode(uint32_t(bare)) == 0 && code == 0 && doc->m_CharData[size_t(bare)].m_Flags == 0)
            break;
    }
    show(doc, bare);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("CID:%1").arg(bare));
    EXPECT_EQ(field(CodeBarId::Unicode), QString());
    EXPECT_EQ(field(CodeBarId::Character), QString());
    EXPECT_EQ(field(CodeBarId::GlyphIndex), QString::number(bare));
}

TEST_F(GlyphWindow, ASymbolFontShowsItsPrivateUseCodesByTheirLowByte)
{
    CKivrelDoc* doc = open(FixturePath("symbol.otf"));
    ASSERT_NE(doc, nullptr);
    const uint16_t glyph = doc->GetGlyphIndex(0xF041, 0, CodeKind::Unicode, 0);
    ASSERT_NE(glyph, 0xFFFF);
    show(doc, glyph);
    // Of the code F041 the two legacy fields show the low byte alone, 41, while the Unicode field
    // keeps the whole code.
    EXPECT_EQ(field(CodeBarId::ShiftJis), QStringLiteral("41"));
    EXPECT_EQ(field(CodeBarId::Jis), QStringLiteral("41"));
    EXPECT_EQ(field(CodeBarId::Unicode), QStringLiteral("F041"));
}

TEST_F(GlyphWindow, BackAndForwardWalkTheHistoryAndTheRecentMenuOffersTheRest)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // Opening the font has already put one glyph into the history, which is why the lists expected
    // below start with it.
    const int first = view()->m_nGlyph;
    CKVLDialogBar* bar = frame()->codeBar();
    EXPECT_FALSE(bar->button(CodeBarId::Back)->isEnabled());
    EXPECT_FALSE(bar->button(CodeBarId::Forward)->isEnabled());

    const int a = 34, b = 35, c = 36, d = 37;
    for (int glyph : {a, b, c})
        show(doc, glyph);
    QTest::mouseClick(bar->button(CodeBarId::Back), Qt::LeftButton);
    EXPECT_EQ(view()->m_nGlyph, b);
    EXPECT_TRUE(bar->button(CodeBarId::Forward)->isEnabled());
    QTest::mouseClick(bar->button(CodeBarId::Back), Qt::LeftButton);
    EXPECT_EQ(view()->m_nGlyph, a);
    show(doc, d);
    // After two steps back from c the window stands at a, and showing d drops b and c, which lay
    // ahead. The recent list drops nothing but reorders by the last showing: going back showed b
    // and then a again, so both come after c.
    EXPECT_EQ(frame()->history().entries(), (std::vector<int>{first, a, d}));
    EXPECT_EQ(frame()->history().recent(), (std::vector<int>{first, c, b, a, d}));
    EXPECT_FALSE(bar->button(CodeBarId::Forward)->isEnabled());

    // The menu lists the others, the most recent first; choosing one shows it.
    QTest::mouseClick(bar->button(CodeBarId::Recent), Qt::LeftButton);
    QMenu* menu = frame()->recentMenu();
    ASSERT_NE(menu, nullptr);
    // Five glyphs are in the recent list and the shown one, d, is left out, which makes four
    // items: a, b, c and the first glyph. Item 1 is therefore b.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_TRUE(menu->actions().front()->text().endsWith(QStringLiteral("CID:%1").arg(a)));
    menu->actions().at(1)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(view()->m_nGlyph, b);
    EXPECT_EQ(frame()->history().entries().back(), b);
}

TEST_F(GlyphWindow, FortyFiveGlyphsGiveFortyMenuItems)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // These 45 glyphs come on top of the one shown at opening, so there are more to offer than the
    // 40 items the menu holds.
    for (int glyph = 100; glyph < 145; ++glyph)
        show(doc, glyph);
    frame()->OnRecentMenu();
    ASSERT_NE(frame()->recentMenu(), nullptr);
    EXPECT_EQ(frame()->recentMenu()->actions().size(), 40);
}

TEST_F(GlyphWindow, TheRememberedPlacementOpensMaximisedAndClosingTheLastFrameRestoresTheCaption)
{
    // The first number is the show state, and 3 opens the frame maximised. The sizes 150 and 50
    // are not taken as they stand: they read back as 200 and 100.
    ASSERT_TRUE(WriteSettingString(QStringLiteral("ChildFrame"), QStringLiteral("WindowPos"), QStringLiteral("3,150,50")));
    // The placement is shared by the child frames and has to be loaded before the font opens,
    // because the new frame takes its state from it.
    LoadChildFramePlacement();
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(frame()->isMaximized());
    EXPECT_EQ(SharedChildFramePlacement().showState, 3);
    EXPECT_EQ(SharedChildFramePlacement().width, 200u);
    EXPECT_EQ(SharedChildFramePlacement().height, 100u);

    // A caption naming the font is set by hand, so that its return to the bare program name can be
    // seen.
    m_app->GetMainFrame()->setWindowTitle(QStringLiteral("Kivrel - aj1-small.otf"));
    frame()->close();
    // Qt holds back deferred deletions until they are asked for or the event loop takes them up.
    // Sending them here finishes the closing of the frame before the caption is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_app->GetMainFrame()->windowTitle(), QStringLiteral("Kivrel"));
}

TEST_F(GlyphWindow, ANewWindowReadsTheDefaultGuideLinesAndSkipsABrokenFileQuietly)
{
    const QString path = QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("Data/補助線初期値データ.guide"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    GuideLineLists lists;
    lists.vertical.emplace_back(int16_t(250), 0.0);
    lists.horizontal.emplace_back(int16_t(-120), 0.0);
    lists.horizontal.emplace_back(int16_t(880), 0.0);
    {
        // The block ends the file object's life, which closes the file and writes its buffer out
        // before the document reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeGuideLineFile(lists));
    }
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(view()->m_GuideLines.vertical, lists.vertical);
    EXPECT_EQ(view()->m_GuideLines.horizontal, lists.horizontal);

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a guide-line file");
    }
    // The guide lines are read when a window is made, so the broken file needs a new one, asked
    // for by the leading 1. The view read below is that window's, with empty lists and no message
    // shown.
    ASSERT_TRUE(doc->ShowGlyph({1, 0, 0, 0, 34}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view()->m_GuideLines.vertical.empty());
    EXPECT_TRUE(NothingShown());
    // The file lies in the user data folder, where a window opened later would read it as its
    // default.
    QFile::remove(path);
}

TEST_F(GlyphWindow, ScrollBarPagesMoveHalfAPageAndStayOnTheCanvas)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    QScrollBar* bar = view()->scrollArea()->verticalScrollBar();
    const int page = view()->m_geom.pageY;
    ASSERT_GT(page, 0);
    // The moves are measured from where the view stands after opening. With a page of 600 pixels,
    // a page step adds 300 and a single step up takes 30 off again, leaving the view 270 further
    // down.
    const int before = view()->m_geom.scrollY;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view()->m_geom.scrollY, before + page / 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view()->m_geom.scrollY, before + page / 2 - page / 20);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view()->m_geom.scrollY, MaxScrollY(view()->m_geom));
}

TEST_F(GlyphWindow, ZoomRequestsAndTheSliderAreHeldInTheLimits)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // The figures below are those for an em of 1000 units, so the font is held to that first.
    ASSERT_EQ(doc->m_head.unitsPerEm, 1000);
    struct Case {
        double requested;
        double expected;
    };
    // 0.129 is cut to whole percents, not rounded, and gives 0.12; 25 is over the upper limit of
    // 20. 0.57 is there because 0.57 times 100 comes out just below 57 in floating point, and
    // plain cutting would turn it into 0.56.
    for (const Case& c : {Case{0.129, 0.12}, Case{25, 20}, Case{0.57, 0.57}}) {
        view()->SetZoom(c.requested, true, 0, 0);
        EXPECT_EQ(view()->m_geom.zoom, c.expected) << c.requested;
    }
    // A final slider change from 1.0 up is remembered in the zoom history once.
    view()->SetZoom(1.0, true, 0, 0);
    // The slider speaks in percent, so 400 is a zoom of 4.0. The 1.0 is the zoom the drag began
    // from and the one entry the history gets; the SetZoom calls above left none there.
    SetActiveViewZoom({400, 1, 1.0});
    EXPECT_EQ(view()->m_geom.zoom, 4.0);
    EXPECT_FALSE(view()->m_bFitToWindow);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double>{1.0}));
}

TEST_F(GlyphWindow, AMaximumZoomBaseOfZeroKeepsTheDefaultLimit)
{
    // A base of 0 would put the highest zoom at 0, and every later zoom would divide by it.
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("VIEWMAG_MAXBASE"), 0));
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("VIEWMAG_MAXBASE"), 80);
    ASSERT_NE(doc, nullptr);
    view()->SetZoom(25, true, 0, 0);
    EXPECT_EQ(view()->m_geom.zoom, 20);
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("VIEWMAG_MAXBASE"), 40));
    // A second window is opened to take up the base of 40. Its limit is 10, half of the 20 that a
    // base of 80 gives, and it stays so although 80 is written back before the zoom is set.
    ASSERT_TRUE(doc->ShowGlyph({1, 0, 0, 0, 34}));
    QCoreApplication::processEvents();
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("VIEWMAG_MAXBASE"), 80);
    view()->SetZoom(25, true, 0, 0);
    EXPECT_EQ(view()->m_geom.zoom, 10);
}

TEST_F(GlyphWindow, CtrlWheelZoomsInFivePercentStepsAndEndsFitting)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // One notch of 120 asks for five percent more. 10.51 times 1.05 would be 11.0355, but the zoom
    // expected is the round 11.0, compared exactly.
    view()->SetZoom(10.51, true, 0, 0);
    QWidget* viewport = view()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(view()->m_geom.zoom, 11.0);
    EXPECT_FALSE(view()->m_bFitToWindow);

    // Without Ctrl the wheel scrolls down by a twentieth of the page.
    const int before = view()->m_geom.scrollY;
    QWheelEvent scroll(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &scroll);
    EXPECT_EQ(view()->m_geom.scrollY, before + NearOr(view()->m_geom.pageY / 20.0, 0));
}

TEST_F(GlyphWindow, ALargerWindowsAscentLowersTheBaselineByTheDifference)
{
    // The changed font is written to a temporary folder that goes away with the test, so the
    // fixture itself is left alone. The script raises the Windows ascent to 120 units above the
    // typographic one.
    QTemporaryDir source;
    const QString copy = source.filePath(QStringLiteral("tall-win.otf"));
    QProcess fontTools;
    fontTools.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                    "f['OS/2'].usWinAscent = f['OS/2'].sTypoAscender + 120\nf.save(sys.argv[2])"),
                     FixturePath("aj1-small.otf"), copy});
    // The wait also fails when the interpreter cannot be started, so the exit code below is that
    // of a script that really ran.
    ASSERT_TRUE(fontTools.waitForFinished(120000));
    ASSERT_EQ(fontTools.exitCode(), 0) << fontTools.readAllStandardError().toStdString();

    CKivrelDoc* doc = open(copy);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_OS2.usWinAscent - doc->m_OS2.sTypoAscender, 120);
    view()->SetZoom(1.0, true, 0, 0);
    // Scrolled to the top left corner, the origin is measured from the top of the canvas once the
    // ruler's height is taken off. At a zoom of 1.0 one font unit is one pixel, so 6 em make 6000
    // pixels and the ascent's difference adds 120.
    view()->SetScrollGeometry(0, 0);
    // 6 em below the canvas top, and 120 pixels further down.
    EXPECT_EQ(view()->ViewportOrigin().y() - view()->m_RulerSize.height(), 6000 + 120);
}

TEST_F(GlyphWindow, ArrowKeysNudgeTheSelectionByTheZoomsStep)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {1});
    view()->SetZoom(1.5, true, 0, 0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int dx;
        int dy;
    };
    // At a zoom of 1.5 an arrow moves by 2 units and with Shift by 8; with Ctrl it moves by 1,
    // whether Shift is held or not.
    const Case cases[] = {{Qt::Key_Right, Qt::NoModifier, 2, 0},
                          {Qt::Key_Up, Qt::ShiftModifier, 0, 8},
                          {Qt::Key_Left, Qt::ControlModifier, -1, 0},
                          {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 0, -1}};
    for (const Case& c : cases) {
        // This is a copy, not a reference, because the key changes the point in place.
        const CGlyphPoint before = shown(doc).m_Outline[1];
        const size_t steps = undoSteps(doc);
        QTest::keyClick(view(), c.key, c.modifiers);
        EXPECT_EQ(shown(doc).m_Outline[1].x - before.x, c.dx) << c.key;
        EXPECT_EQ(shown(doc).m_Outline[1].y - before.y, c.dy) << c.key;
        EXPECT_EQ(undoSteps(doc), steps + 1) << c.key;
    }
    EXPECT_TRUE(shown(doc).m_bModified);
    EXPECT_TRUE(doc->IsModified());
    // The cases add up on the same point: x goes from 100 to 102 and back to 101, which is what
    // the status bar must show at the end.
    EXPECT_EQ(m_app->GetMainFrame()->statusBar()->paneText(2), QStringLiteral("X=101"));
}

TEST_F(GlyphWindow, AHeldArrowRecordsOneUndoStepWhenReallyReleased)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {0, 1});
    view()->SetZoom(1.5, true, 0, 0);
    const size_t steps = undoSteps(doc);
    QTest::keyPress(view(), Qt::Key_Right);
    // X11 sends auto-repeat as a release and a press, both marked.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as auto-repeat. Such a release must not end the move,
        // or each repeat would add an undo step of its own.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(view(), &release);
        EXPECT_EQ(undoSteps(doc), steps);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(view(), &press);
    }
    QTest::keyRelease(view(), Qt::Key_Right);
    // The first press and the three repeats move by 2 units each, 8 in all, and the whole run
    // counts as one step once the unmarked release arrives.
    EXPECT_EQ(shown(doc).m_Outline[0].x, 8);
    EXPECT_EQ(undoSteps(doc), steps + 1);
}

TEST_F(GlyphWindow, AnArrowStepOutOfTheEditRangeChangesAndRecordsNothing)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    // Points 1 and 2 lie at x = 19999, so the step of 2 would take them to 20001, outside the edit
    // range. The step is then refused whole: no point moves, no undo step is recorded and the
    // document stays unmodified.
    SetSquare(shown(doc), {1, 2}, 19999);
    view()->SetZoom(1.5, true, 0, 0);
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    const size_t steps = undoSteps(doc);
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(undoSteps(doc), steps);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(GlyphWindow, TabWalksThePointsAndOtherSelectionsStay)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {3});
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_TRUE(shown(doc).m_Outline[0].flags & PointFlag::Selected) << "a contour end goes to its start";
    QTest::keyClick(view(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(shown(doc).m_Outline[3].flags & PointFlag::Selected) << "a contour start goes to its end";
    // Qt normally uses Tab and Shift+Tab to move the focus to another widget; the view has to keep
    // both keys for itself.
    EXPECT_TRUE(view()->hasFocus());

    // With two points selected there is no single point to walk on from, so Tab leaves the outline
    // as it is.
    SetSquare(shown(doc), {0, 2});
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_EQ(shown(doc).m_Outline, before);
}

TEST_F(GlyphWindow, EscapeReturnsThePenToSelectWithoutRepainting)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    shown(doc).m_Edit.Write().m_Tool = GlyphTool::Pen;
    shown(doc).m_Edit.Write().m_bToolChosenAgain = 1;
    // The tool was written straight into the record, past the command that would choose it, so the
    // cursor has to be brought into line by hand before the key is tried.
    ASSERT_TRUE(view()->UpdateToolCursor());
    EXPECT_EQ(view()->m_nLoadedCursor, 185);
    // Paints still waiting from the opening are carried out before the counter is installed;
    // otherwise they would be counted as caused by Escape.
    QCoreApplication::processEvents();
    WindowPaintCounter counter;
    view()->viewport()->installEventFilter(&counter);
    QTest::keyClick(view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(doc).m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(shown(doc).m_Edit->m_bToolChosenAgain, 0);
    EXPECT_EQ(view()->m_nLoadedCursor, 333);
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(GlyphWindow, SpaceBAndCFlipTheirDisplayWhileHeldButNotWithCtrl)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    CKivrelView* v = view();
    struct Case {
        Qt::Key key;
        // The display is asked through a function so that each check reads its state at that
        // moment: before the key, while it is held, with Ctrl, and after the release.
        std::function<bool()> shown;
    };
    const Case cases[] = {{Qt::Key_Space, [v] { return v->IsFillShown(); }},
                          {Qt::Key_B, [v] { return v->IsBoundingBoxShown(); }},
                          {Qt::Key_C, [v] { return v->IsPointMarkShown(); }}};
    for (const Case& c : cases) {
        const bool normal = c.shown();
        QTest::keyPress(v, c.key);
        EXPECT_EQ(c.shown(), !normal) << c.key;
        // A release marked as auto-repeat does not mean that the key has come up, so the flipped
        // display must stay.
        QKeyEvent repeat(QEvent::KeyRelease, c.key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(v, &repeat);
        EXPECT_EQ(c.shown(), !normal) << "auto-repeat keeps it held";
        // Ctrl pressed while the key is down brings the normal display back. Ctrl is let go first
        // and the key after it, and the last check finds the display as it was at the start.
        QTest::keyPress(v, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(c.shown(), normal) << "Ctrl held";
        QTest::keyRelease(v, Qt::Key_Control, Qt::NoModifier);
        QTest::keyRelease(v, c.key);
        EXPECT_EQ(c.shown(), normal) << c.key;
    }
}

// The mouse rests on the line tool's bar button, which named the tool in the
// status bar, while the keys step through the history: each step that brings
// back another tool has the status bar name it, and the view show its cursor.
TEST_F(GlyphWindow, UndoAndRedoNameTheToolTheyBringBackInTheStatusBar)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    QWidget* port = view()->viewport();
    const QPoint ground = port->rect().center();
    // A press of the line tool adds a point: a step taken with that tool.
    QToolButton* lineButton = nullptr;
    // The button is found by the command number its action carries, and only on a visible bar,
    // because the mouse has to rest on it.
    for (QToolBar* bar : main().findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (bar->isVisible() && action->data().toUInt() == *ToolCommandId(GlyphTool::Line))
                lineButton = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(lineButton, nullptr);
    const size_t before = undoSteps(doc);
    // The click on the button chooses the tool and the click on the view adds a point, giving the
    // one undo step the keys will walk over. The mouse then returns to the button, so the status
    // bar names the line tool before the first key.
    QTest::mouseMove(lineButton);
    QTest::mouseClick(lineButton, Qt::LeftButton);
    ASSERT_EQ(shown(doc).m_Edit->m_Tool, GlyphTool::Line);
    QTest::mouseClick(port, Qt::LeftButton, {}, ground);
    ASSERT_EQ(undoSteps(doc), before + 1);
    QTest::mouseMove(lineButton);
    settle();
    ASSERT_EQ(main().statusBar()->currentMessage(), QStringLiteral("直線"));

    struct Case {
        Qt::Key key;
        uint8_t tool;
        const char* named;
    };
    // Ctrl+Z returns to the state before the point, when Select was the tool, and Ctrl+Y to the
    // state after it, with the line tool.
    const Case cases[] = {{Qt::Key_Z, GlyphTool::Select, "選択"}, {Qt::Key_Y, GlyphTool::Line, "直線"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        pressOnView(c.key, Qt::ControlModifier);
        EXPECT_EQ(shown(doc).m_Edit->m_Tool, c.tool);
        EXPECT_EQ(main().statusBar()->currentMessage(), QString::fromUtf8(c.named));
        // The cursor expected depends on what the mouse is over as well as on the tool, so the
        // view's present hover value goes into the lookup.
        EXPECT_EQ(view()->m_nLoadedCursor, ToolCursorId(c.tool, view()->m_nHoverCursor));
    }
}

class TransformCommands : public GlyphWindow {
protected:
    // The answers installed for the dialogs outlive the test body, and one of them holds a
    // reference to a local variable there. They are emptied before the window is taken down, so no
    // later dialog runs them.
    void TearDown() override
    {
        ModalRunner<CSelectRangeRotateDlg>::Install({});
        ModalRunner<CSelectRangeZoom>::Install({});
        ModalRunner<CSelectRangeCenterDlg>::Install({});
        ModalRunner<CSelectRangeMove>::Install({});
        GlyphWindow::TearDown();
    }
    // The command goes directly to the view, without the menu or the main frame in between.
    void run(unsigned id) { view()->OnCmdMsg(id, CmdCode::Command, nullptr); }
};

TEST_F(TransformCommands, ATinyRotationRecordsNothingAndAHundredPercentScaleDoes)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {0, 1, 2, 3});
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    const size_t steps = undoSteps(doc);

    ModalRunner<CSelectRangeRotateDlg>::Install([](CSelectRangeRotateDlg& dialog) {
        dialog.m_dAngle = 1e-12;
        return IDOK;
    });
    run(32867);
    // The typed angle is remembered although the rotation moved no point and recorded nothing.
    EXPECT_EQ(doc->m_TransformDialogs.rotateAngle, 1e-12);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(undoSteps(doc), steps);
    EXPECT_FALSE(doc->IsModified());

    // Scaling by 100 % leaves every point where it was too, yet unlike the tiny rotation it counts
    // as an edit: it adds an undo step and marks the glyph modified.
    ModalRunner<CSelectRangeZoom>::Install([](CSelectRangeZoom& dialog) {
        EXPECT_EQ(dialog.m_nPercent, 100u);
        return IDOK;
    });
    run(32866);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(undoSteps(doc), steps + 1);
    EXPECT_TRUE(shown(doc).m_bModified);
}

TEST_F(TransformCommands, TheCentreCommandMovesOnlyTheCentre)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {0, 1, 2, 3});
    // SetSquare only wrote the flags, so the record's selection state is brought up to date here,
    // before the dialog works out which anchor the transform centre lies on.
    UpdateSelection(shown(doc), 1);
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    const size_t steps = undoSteps(doc);
    // No choice is numbered -1, so a dialog that never opened would show up in the check below.
    int offered = -1;
    ModalRunner<CSelectRangeCenterDlg>::Install([&offered](CSelectRangeCenterDlg& dialog) {
        offered = dialog.m_nChoice;
        dialog.m_nChoice = 8; // bottom right
        return IDOK;
    });
    run(32865);
    EXPECT_EQ(offered, 4) << "the centre of the square is the middle anchor";
    // The y axis points upwards, so the bottom right corner of the square of 100 is (100, 0).
    EXPECT_EQ(shown(doc).m_Edit->m_TransformCenterX, 100);
    EXPECT_EQ(shown(doc).m_Edit->m_TransformCenterY, 0);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(undoSteps(doc), steps);
    EXPECT_FALSE(shown(doc).m_bModified);
}

TEST_F(TransformCommands, CancelChangesNeitherTheOutlineNorTheRememberedValues)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {0, 1});
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    // The answer fills in values and then cancels, so a command that copied the fields back before
    // looking at the result would be caught.
    ModalRunner<CSelectRangeMove>::Install([](CSelectRangeMove& dialog) {
        dialog.m_X = 50;
        dialog.m_nMode = 1;
        return IDCANCEL;
    });
    run(32870);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(doc->m_TransformDialogs.moveX, 0);
    EXPECT_FALSE(doc->m_TransformDialogs.moveAbsolute);

}

TEST_F(TransformCommands, KeptValuesComeBackAndARefusedTransformIsExplained)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    SetSquare(shown(doc), {0, 1, 2, 3}, 1000);
    // The square of 1000 has its middle at (500, 500). With the transform centre written there, an
    // absolute move to that place is a shift of 0 in both directions.
    shown(doc).m_Edit.Write().m_TransformCenterX = 500;
    shown(doc).m_Edit.Write().m_TransformCenterY = 500;
    const std::vector<CGlyphPoint> before = shown(doc).m_Outline;
    ModalRunner<CSelectRangeMove>::Install([](CSelectRangeMove& dialog) {
        dialog.m_X = 500;
        dialog.m_Y = 500;
        dialog.m_nMode = 1;
        return IDOK;
    });
    run(32870);
    EXPECT_EQ(shown(doc).m_Outline, before) << "an absolute move to the centre moves nothing";
    // This second opening only looks: the values typed before must be offered again although they
    // moved nothing, and cancelling leaves them as they are.
    ModalRunner<CSelectRangeMove>::Install([](CSelectRangeMove& dialog) {
        EXPECT_EQ(dialog.m_X, 500);
        EXPECT_EQ(dialog.m_nMode, 1);
        return IDCANCEL;
    });
    run(32870);

    // Earlier messages are dropped so that the one counted below can only come from the scaling.
    MessageRecorder::instance().clear();
    const size_t steps = undoSteps(doc);
    ModalRunner<CSelectRangeZoom>::Install([](CSelectRangeZoom& dialog) {
        // 10000 % makes the square a hundred times larger about (500, 500), which would put its
        // corners at -49500 and 50500. The command refuses the whole transform, changes no point
        // and records no step.
        dialog.m_nPercent = 10000;
        return IDOK;
    });
    run(32866);
    EXPECT_EQ(shown(doc).m_Outline, before);
    EXPECT_EQ(undoSteps(doc), steps);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("値が有効範囲内にありません。")));
    EXPECT_EQ(doc->m_TransformDialogs.scalePercent, 10000) << "the typed value is kept for the next opening";
}

TEST_F(GlyphWindow, ActivationTellsTheSynchronisedCopiesTheShownGlyph)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    CChildFrame* first = frame();
    const int firstGlyph = view()->m_nGlyph;
    m_shell->state.syncCopies = {111};
    m_shell->state.syncSiblings = {333};
    // The leading 1 opens a second window for glyph 7887, which leaves the first one inactive and
    // ready to be activated again.
    ASSERT_TRUE(doc->ShowGlyph({1, 0, 0, 0, 7887}));
    QCoreApplication::processEvents();
    ASSERT_NE(frame(), first);

    // Opening the second window may have sent messages of its own; clearing them leaves those of
    // the activation below.
    m_shell->sent.clear();
    m_app->GetMainFrame()->mdiArea()->setActiveSubWindow(first);
    QCoreApplication::processEvents();
    const uint32_t code = doc->GlyphToUnicode(uint32_t(firstGlyph));
    // To the copies the glyph's Adobe-Japan1 CID (bit 28, the collection's
    // CRC-16 in wParam's high half), which is its number in this font.
    const uint32_t collection = uint32_t(qChecksum(QByteArrayView("Adobe-Japan1"))) << 16;
    // The low bits of the last value carry the character code and its top byte the flags. The copy
    // gets the CID and the collection in wParam, while the sibling gets 0 there and other flags;
    // the copy's message comes first.
    const std::vector<SentMessage> expected = {
        {111, 0x0400 + 200, uint32_t(firstGlyph) | collection, code | 0x54000000u},
        {333, 0x0400 + 200, 0, code | 0x43000000u}};
    EXPECT_EQ(m_shell->sent, expected);

    // A vertical form without a vertical form of its own carries the vertical bit.
    m_shell->sent.clear();
    CMDIChildWnd* second = nullptr;
    // The second frame is found as the one that is not the first. The cast gives null for a window
    // of another kind, which the check below would stop at.
    for (QMdiSubWindow* window : m_app->GetMainFrame()->mdiArea()->subWindowList())
        if (window != first)
            second = dynamic_cast<CMDIChildWnd*>(window);
    ASSERT_NE(second, nullptr);
    m_app->GetMainFrame()->mdiArea()->setActiveSubWindow(second);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_shell->sent.empty());
    EXPECT_EQ(m_shell->sent.front().wParam, 7887u | collection);
    // Masking off the character code leaves the flags: 0xD4 is the 0x54 of the message before with
    // the top bit, 0x80, added for the vertical form.
    EXPECT_EQ(m_shell->sent.front().lParam & 0xFF000000u, 0xD4000000u);
}

} // namespace
