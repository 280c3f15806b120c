// The glyph frame's commands as the user meets them on the real frame and
// view, offscreen: drawing tools, zoom, the wallpaper and the template font.

#include "app/ChildFrameCommandIds.h"
#include "app/ChildFrameZoom.h"
#include "app/MainFrameBars.h"
#include "app/ViewToolBar.h"
#include "app/ZoomComboButton.h"
#include "editor/TemplateFontFace.h"
#include "exchange/FontNoSizeDlg.h"
#include "geometry/OutlineShapes.h"
#include "model/ZoomSteps.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

class GlyphFrameCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath("aj1-small.otf"));
        ASSERT_TRUE(m_doc && view());
        ASSERT_EQ(view()->m_zoomLimits.unitsPerEm, 1000);
    }
    CCharData& glyph() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    void run(unsigned id) { main().RunCommand(id); }
    // The menu item's state after the route answered for it.
    QAction* item(unsigned id)
    {
        for (QAction* action : main().ActionsFor(id)) {
            if (qobject_cast<QMenu*>(action->parent())) {
                CCmdUI::UpdateAction(*action, main());
                return action;
            }
        }
        ADD_FAILURE() << "no menu item " << id;
        return nullptr;
    }
    void zoomTo(double scale)
    {
        view()->m_bFitToWindow = false;
        view()->SetZoom(scale, true, 0, 0);
        view()->m_ZoomHistory.clear();
    }
    double zoom() { return view()->m_geom.zoom; }
    // A click into the box's text takes the focus; Ctrl+A then selects the
    // old text, so that what is typed replaces it.
    static void clickIntoAndSelectAll(QComboBox& combo)
    {
        QTest::mouseClick(combo.lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }));
        QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
    }
    // Runs the command with Shift held, as a key press would leave it.
    void runWithShift(unsigned id)
    {
        QTest::keyPress(view(), Qt::Key_Shift, Qt::ShiftModifier);
        run(id);
        QTest::keyRelease(view(), Qt::Key_Shift);
    }

    CKivrelDoc* m_doc = nullptr;
};

constexpr unsigned kSelect = 32772, kPencil = 32809, kRuler = 33076, kScroll = 32804, kRectangle = 32807,
                   kLine = 32805, kInsertPoint = 32850;

TEST_F(GlyphFrameCommands, ChoosingAToolAgainMarksItSelectNeverDoes)
{
    run(kPencil);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Pencil);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 0);
    run(kPencil);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 1);
    run(kSelect);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 1);
    run(kLine);
    run(kSelect);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 0);
    EXPECT_TRUE(item(kSelect)->isChecked());
    EXPECT_FALSE(item(kLine)->isChecked());
}

TEST_F(GlyphFrameCommands, ScrollRemembersTheToolToReturnTo)
{
    run(kPencil);
    run(kRuler);
    EXPECT_EQ(glyph().m_Edit->m_PrevTool, GlyphTool::Pencil);
    run(kScroll);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Scroll);
    EXPECT_EQ(glyph().m_Edit->m_PrevTool, GlyphTool::Pencil);
    run(kScroll);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 1);
    run(kSelect);
    run(kScroll);
    EXPECT_EQ(glyph().m_Edit->m_PrevTool, GlyphTool::Select);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 0);
}

TEST_F(GlyphFrameCommands, RectangleButtonResetsTheVariantASubToolBarVariantKeepsTheTool)
{
    run(kRectangle);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Rectangle);
    EXPECT_EQ(glyph().m_Edit->m_RectVariant, 1);
    EXPECT_EQ(glyph().m_Edit->m_bVariantFromMenu, 0);
    run(32835); // clockwise square from the centre
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Rectangle);
    EXPECT_EQ(glyph().m_Edit->m_RectVariant, 6);
    EXPECT_EQ(glyph().m_Edit->m_bVariantFromMenu, 1);
    run(32845); // counter-clockwise circle
    EXPECT_EQ(glyph().m_Edit->m_EllipseVariant, 3);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Rectangle);
    run(kRectangle);
    EXPECT_EQ(glyph().m_Edit->m_RectVariant, 1);
    EXPECT_EQ(glyph().m_Edit->m_bVariantFromMenu, 0);
    EXPECT_EQ(glyph().m_Edit->m_bToolChosenAgain, 1);
}

TEST_F(GlyphFrameCommands, DrawingToolsClearTheSelection)
{
    glyph().m_Outline = Rect(0, 0, 100, 100);
    glyph().m_Outline[1].flags |= PointFlag::Selected;
    glyph().m_Edit.Write().m_bSelection = 1;
    glyph().m_Edit.Write().m_CutPiece = Rect(0, 0, 10, 10);
    run(kLine);
    EXPECT_FALSE(glyph().m_Outline[1].HasFlag(PointFlag::Selected));
    EXPECT_EQ(glyph().m_Edit->m_bSelection, 0);
    EXPECT_TRUE(glyph().m_Edit->m_CutPiece.empty());
}

TEST_F(GlyphFrameCommands, InsertPointNeedsAClosedLastContour)
{
    glyph().m_Outline.clear();
    EXPECT_FALSE(item(kInsertPoint)->isEnabled());
    EXPECT_TRUE(item(kRectangle)->isEnabled());
    glyph().m_Outline = Rect(0, 0, 100, 100);
    glyph().m_Outline.emplace_back(200, 200, 0x0101); // a contour being drawn
    EXPECT_FALSE(item(kInsertPoint)->isEnabled());
    EXPECT_FALSE(item(kRectangle)->isEnabled());
    EXPECT_TRUE(item(32810)->isEnabled()); // the eraser needs points only
    glyph().m_Outline.back().flags |= PointFlag::ContourEnd;
    EXPECT_TRUE(item(kInsertPoint)->isEnabled());
}

TEST_F(GlyphFrameCommands, DisplaySwitchesInvertTheirFlagAndShowItChecked)
{
    struct Case {
        unsigned id;
        bool CKivrelView::*flag;
    };
    const Case viewFlags[] = {{FrameCmd::DispGuideLines, &CKivrelView::m_bGuideLinesShown}};
    struct DisplayCase {
        unsigned id;
        bool ViewDisplayFlags::*flag;
    } displayFlags[] = {
        {FrameCmd::DispFill, &ViewDisplayFlags::fill},
        {FrameCmd::DispPointMark, &ViewDisplayFlags::pointMark},
        {FrameCmd::DispPointText, &ViewDisplayFlags::pointText},
        {FrameCmd::DispConnectLine, &ViewDisplayFlags::connectLine},
        {FrameCmd::DispScale, &ViewDisplayFlags::scale},
        {FrameCmd::DispGridLine, &ViewDisplayFlags::gridLine},
        {FrameCmd::DispBoundingBox, &ViewDisplayFlags::boundingBox},
        {FrameCmd::DispTemplateFont, &ViewDisplayFlags::templateFont},
        {FrameCmd::DispContourStartMark, &ViewDisplayFlags::contourStartMark},
    };
    for (const DisplayCase& c : displayFlags) {
        const bool before = view()->m_Display.*c.flag;
        EXPECT_EQ(item(c.id)->isChecked(), before) << c.id;
        run(c.id);
        EXPECT_EQ(view()->m_Display.*c.flag, !before) << c.id;
        EXPECT_EQ(item(c.id)->isChecked(), !before) << c.id;
    }
    for (const Case& c : viewFlags) {
        const bool before = view()->*c.flag;
        run(c.id);
        EXPECT_EQ(view()->*c.flag, !before);
        EXPECT_EQ(item(c.id)->isChecked(), !before);
    }
}

TEST_F(GlyphFrameCommands, ZoomStepsAtEm1000)
{
    EXPECT_EQ(ZoomStepValues(1000),
              (std::vector<int>{12, 25, 33, 50, 66, 75, 100, 150, 200, 250, 300, 400, 500, 1000, 2000}));
    zoomTo(0.25);
    run(FrameCmd::ZoomStepUp);
    EXPECT_DOUBLE_EQ(zoom(), 0.33);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double>{0.25}));
    run(FrameCmd::ZoomStepDown);
    EXPECT_DOUBLE_EQ(zoom(), 0.25);
    run(FrameCmd::ZoomStepDown);
    EXPECT_DOUBLE_EQ(zoom(), 0.12);
    EXPECT_TRUE(view()->m_ZoomHistory.empty());
    EXPECT_FALSE(item(FrameCmd::ZoomStepDown)->isEnabled());
    EXPECT_FALSE(view()->m_bFitToWindow);
}

TEST_F(GlyphFrameCommands, ZoomOutWithoutHistory)
{
    struct Case {
        double from, to;
    } cases[] = {{0.5, 0.25}, {0.2, 0.12}};
    for (const Case& c : cases) {
        zoomTo(c.from);
        run(FrameCmd::ZoomOut);
        EXPECT_DOUBLE_EQ(zoom(), c.to) << c.from;
    }
    EXPECT_FALSE(item(FrameCmd::ZoomOut)->isEnabled());
    // With a history it goes back the way it came.
    zoomTo(0.5);
    view()->m_ZoomHistory = {0.3, 0.4};
    run(FrameCmd::ZoomOut);
    EXPECT_DOUBLE_EQ(zoom(), 0.4);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double>{0.3}));
}

TEST_F(GlyphFrameCommands, ShiftDoublesAndHalvesPlainZoomInTakesTheZoomTool)
{
    zoomTo(0.5);
    runWithShift(FrameCmd::ZoomIn);
    EXPECT_DOUBLE_EQ(zoom(), 1.0);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double>{0.5}));
    runWithShift(FrameCmd::ZoomOut);
    EXPECT_DOUBLE_EQ(zoom(), 0.5);
    EXPECT_TRUE(view()->m_ZoomHistory.empty());

    run(kPencil);
    run(FrameCmd::ZoomIn);
    EXPECT_DOUBLE_EQ(zoom(), 0.5);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Zoom);
    EXPECT_EQ(glyph().m_Edit->m_PrevTool, GlyphTool::Pencil);
    EXPECT_TRUE(item(FrameCmd::ZoomIn)->isChecked());
    // Zooming out hands the previous tool back.
    run(FrameCmd::ZoomOut);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Pencil);
}

TEST_F(GlyphFrameCommands, F4FitsThenZooms)
{
    zoomTo(3.0);
    view()->m_ZoomHistory = {0.5, 1.0};
    run(FrameCmd::FitThenZoom);
    EXPECT_FALSE(view()->m_bFitToWindow);
    EXPECT_LT(zoom(), 3.0);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Zoom);
    // The history keeps only what lies below the fitted scale.
    for (double kept : view()->m_ZoomHistory)
        EXPECT_LT(kept, zoom());
}

TEST_F(GlyphFrameCommands, ZoomComboReadsTheLeadingNumber)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo);
    struct Case {
        const char* text;
        double zoom;
    } cases[] = {{"250%", 2.5}, {"0", 0.12}, {"倍率", 0.12}, {"75", 0.75}};
    for (const Case& c : cases) {
        zoomTo(1.0);
        combo->setEditText(QString::fromUtf8(c.text));
        run(FrameCmd::ZoomCombo);
        EXPECT_DOUBLE_EQ(zoom(), c.zoom) << c.text;
    }
}

TEST(ZoomComboText, ReadsTheDigitsUpToTheFirstOtherCharacter)
{
    const struct {
        const char* text;
        int percent;
    } cases[] = {{"250%", 250}, {"12.9", 12}, {"333", 333}, {" 75 ", 75}, {"", 0}, {"倍率", 0}, {"x50", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomComboPercent(QString::fromUtf8(c.text)), c.percent) << c.text;
}

// Typed into the view bar's box on the real frame and entered, as a user does.
TEST_F(GlyphFrameCommands, ATypedZoomAppliesOnEnter)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo && combo->isVisible());
    const struct {
        const char* typed;
        double zoom;
    } cases[] = {{"333", 3.33}, {"250%", 2.5}, {"12.9", 0.12}, {"99999999999", view()->m_zoomLimits.Highest()}};
    for (const auto& c : cases) {
        zoomTo(0.41);
        clickIntoAndSelectAll(*combo);
        QTest::keyClicks(combo, QString::fromUtf8(c.typed));
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(zoom() - c.zoom) < 1e-9; })) << c.typed << ": " << zoom();
    }
}

// Enter applies the zoom and gives the keys back to the view; the box, left,
// shows the zoom the view took, whatever was typed: a number in range, one
// past either end, a fraction, a sign, or no number at all.
TEST_F(GlyphFrameCommands, AfterEnterTheViewHasTheKeysAndTheBoxShowsTheZoomApplied)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo && combo->isVisible());
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"333", "333%"}, {"75%", "75%"},  {"1999.5", "1999%"}, {"99999", "2000%"}, {"99999999999", "2000%"},
                 {"2", "12%"},    {"0", "12%"},    {"abc", "12%"},       {"-50", "12%"},     {"２００", "200%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        zoomTo(0.41);
        clickIntoAndSelectAll(*combo);
        const QString typed = QString::fromUtf8(c.typed);
        if (typed.toLatin1() == QByteArray(c.typed)) {
            QTest::keyClicks(combo, typed);
        } else {
            // Full-width digits come from the input method, as a Japanese user types them.
            QInputMethodEvent composed;
            composed.setCommitString(typed);
            QApplication::sendEvent(combo->lineEdit(), &composed);
        }
        ASSERT_EQ(combo->currentText(), typed);
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view()->hasFocus(); })) << "the keys go to the view";
        EXPECT_FALSE(combo->hasFocus());
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->currentText() == shown; })) << combo->currentText().toStdString();
        EXPECT_EQ(QStringLiteral("%1%").arg(ZoomPercentOfScale(zoom())), shown) << "the view took that zoom";
    }
}

// Leaving the box without Enter applies nothing: a click into the view, or
// the focus moved away by the program, and the box shows the view's zoom
// again instead of what was typed.
TEST_F(GlyphFrameCommands, LeavingTheZoomBoxWithoutEnterShowsTheViewsZoomAgain)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo && combo->isVisible());
    run(kSelect);
    for (const bool click : {true, false}) {
        for (const char* typed : {"abc", "99999", "2", "250"}) {
            SCOPED_TRACE(std::string(typed) + (click ? " clicked away" : " focus moved"));
            zoomTo(0.41);
            clickIntoAndSelectAll(*combo);
            QTest::keyClicks(combo, QString::fromUtf8(typed));
            if (click) {
                QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(5, view()->viewport()->height() - 5));
            } else {
                // The updates the typing asked for are done while the box
                // has the focus; the move alone must ask for the next.
                settle();
                view()->setFocus();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->hasFocus(); }));
            EXPECT_TRUE(QTest::qWaitFor([&] { return combo->currentText() == QStringLiteral("41%"); }))
                << combo->currentText().toStdString();
            EXPECT_DOUBLE_EQ(zoom(), 0.41);
        }
    }
}

// Entering the text of an item makes one request, though the box reports
// that item as chosen as well.
TEST_F(GlyphFrameCommands, EnteringAnItemsTextZoomsOnce)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo);
    // The list is filled when the idle frame brings its bars up to date.
    main().OnIdleUpdateCmdUI();
    ASSERT_GT(combo->count(), 3);
    int triggered = 0;
    QObject::connect(main().bars().viewBar->zoomCombo(), &QAction::triggered, combo, [&triggered] { ++triggered; });
    zoomTo(0.41);
    const QString item = combo->itemText(combo->currentIndex() == 2 ? 3 : 2);
    clickIntoAndSelectAll(*combo);
    QTest::keyClicks(combo, item);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(zoom() - ZoomComboPercent(item) / 100.0) < 1e-9; })) << zoom();
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 1);
}

// What the user typed is the zoom asked for, when it is the start of items
// of the list as well (20 of 200%, 15 of 150%): the list offers its items,
// it does not finish the typing; the box then shows the zoom applied, not an
// item the typing began. Leaving the box applies nothing, and the box shows
// the view's zoom again rather than an item the typing began.
TEST_F(GlyphFrameCommands, ATypedZoomIsTheNumberTypedNotAnItemItBegins)
{
    QComboBox* combo = main().bars().viewBar->zoomCombo()->comboBoxes().value(0);
    ASSERT_TRUE(combo && combo->isVisible());
    main().OnIdleUpdateCmdUI();
    ASSERT_TRUE(combo->findText(QStringLiteral("200%")) >= 0 && combo->findText(QStringLiteral("150%")) >= 0);
    const ZoomLimits& limits = view()->m_zoomLimits;
    for (const char* typed : {"20", "15", "2", "1", "10", "30", "25", "100", "12"}) {
        SCOPED_TRACE(typed);
        const double asked = std::clamp(QByteArray(typed).toInt() / 100.0, limits.Lowest(), limits.Highest());
        zoomTo(0.41);
        clickIntoAndSelectAll(*combo);
        QTest::keyClicks(combo, QString::fromUtf8(typed));
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(typed));
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(zoom() - asked) < 1e-9; })) << zoom();
        const QString applied = QStringLiteral("%1%").arg(ZoomPercentOfScale(asked));
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->currentText() == applied; })) << combo->currentText().toStdString();

        zoomTo(0.41);
        clickIntoAndSelectAll(*combo);
        QTest::keyClicks(combo, QString::fromUtf8(typed));
        settle();
        view()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->hasFocus(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->currentText() == QStringLiteral("41%"); }));
        EXPECT_DOUBLE_EQ(zoom(), 0.41);
    }
}

class WallpaperFiles : public GlyphFrameCommands {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }
    QString image(const QString& name, const char* format)
    {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(picture.save(path, format));
        return path;
    }
    // The user picks the file in the open dialog.
    void choose(const QString& path)
    {
        ModalRunner<QFileDialog>::Install([path](QFileDialog& dialog) {
            dialog.selectFile(path);
            return int(QDialog::Accepted);
        });
        run(FrameCmd::Wallpaper);
        ModalRunner<QFileDialog>::Install(nullptr);
    }
};

TEST_F(WallpaperFiles, CapitalPngExtensionReadsAsPng)
{
    EXPECT_FALSE(item(FrameCmd::DispWallpaper)->isEnabled());
    choose(image(QStringLiteral("scan.PNG"), "PNG"));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(view()->m_Wallpaper.Width(), 8);
    EXPECT_TRUE(view()->m_bWallpaperShown);
    EXPECT_TRUE(item(FrameCmd::DispWallpaper)->isEnabled());
    EXPECT_TRUE(item(FrameCmd::DispWallpaper)->isChecked());
    run(FrameCmd::DispWallpaper);
    EXPECT_FALSE(view()->m_bWallpaperShown);
}

TEST_F(WallpaperFiles, UnreadableFilesAreReportedAndChangeNothing)
{
    choose(image(QStringLiteral("first.bmp"), "BMP"));
    ASSERT_TRUE(NothingShown());
    view()->m_bWallpaperShown = false;
    const QImage before = view()->m_Wallpaper.ToImage();
    QFile bmp(m_dir.filePath(QStringLiteral("first.bmp")));
    bmp.open(QIODevice::ReadOnly);
    struct Case {
        QString path;
        const char* message;
    } cases[] = {
        {image(QStringLiteral("anim.gif"), "PNG"), "このビットマップ ファイルは無効です。"},
        {write(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not a picture")),
         "JPEGファイルの読み込みに失敗しました。"},
        {write(QStringLiteral("really-bmp.png"), bmp.readAll()), "無効なPNGファイルです。"},
    };
    for (const Case& c : cases) {
        choose(c.path);
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message))) << c.path.toStdString();
        EXPECT_EQ(view()->m_Wallpaper.ToImage(), before) << c.path.toStdString();
        EXPECT_FALSE(view()->m_bWallpaperShown) << c.path.toStdString();
    }
}

// Counts the paints a widget receives.
class GlyphPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

TEST_F(GlyphFrameCommands, ChoosingATemplateFontStoresItAndShowsIt)
{
    // A second window on the same font is repainted too.
    CKivrelView* first = view();
    ASSERT_TRUE(m_doc->ShowGlyph({1, 0, 0, 0, uint16_t(first->m_nGlyph + 1)}));
    settle();
    CKivrelView* second = view();
    ASSERT_NE(first, second);
    GlyphPaintCounter firstPaints, secondPaints;
    first->viewport()->installEventFilter(&firstPaints);
    second->viewport()->installEventFilter(&secondPaints);
    ModalRunner<CFontNoSizeDlg>::Install([](CFontNoSizeDlg& dialog) {
        EXPECT_TRUE(dialog.SelectFamily(QStringLiteral("IPAexゴシック")));
        return int(QDialog::Accepted);
    });
    run(FrameCmd::TemplateFont);
    ModalRunner<CFontNoSizeDlg>::Install(nullptr);
    settle();
    QString stored;
    EXPECT_TRUE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("TemplateFontName"), stored));
    EXPECT_EQ(stored, QStringLiteral("IPAexゴシック"));
    EXPECT_TRUE(second->m_Display.templateFont);
    EXPECT_TRUE(item(FrameCmd::DispTemplateFont)->isChecked());
    EXPECT_GT(firstPaints.paints, 0);
    EXPECT_GT(secondPaints.paints, 0);
    // IPAex Gothic's own metrics, as FreeType reads them.
    const TemplateFontMetrics& metrics = m_doc->m_TemplateFont.metrics;
    EXPECT_EQ(metrics.emSize, 2048);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(metrics.ascent, metrics.descent);
    first->viewport()->removeEventFilter(&firstPaints);
    second->viewport()->removeEventFilter(&secondPaints);
}

// The dialog lists a Japanese face by its Japanese family, whatever the
// session's language (the tests run under C.UTF-8, where Qt lists the
// face's English family): chosen there, it is the template at the next
// start, preselected by the dialog and drawn behind the outline.
TEST_F(GlyphFrameCommands, ATemplateFaceChosenByItsJapaneseNameIsKeptAcrossARestart)
{
    const QString mincho = QStringLiteral("IPAex明朝");
    ModalRunner<CFontNoSizeDlg>::Install([&](CFontNoSizeDlg& dialog) {
        EXPECT_TRUE(dialog.SelectFamily(mincho));
        return int(QDialog::Accepted);
    });
    run(FrameCmd::TemplateFont);
    ModalRunner<CFontNoSizeDlg>::Install(nullptr);
    QString stored;
    ReadSettingString(QStringLiteral("Settings"), QStringLiteral("TemplateFontName"), stored);
    ASSERT_EQ(stored, mincho);

    // The next start: a window that reads the settings anew.
    m_app->CloseAllDocuments(true);
    settle();
    m_doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(m_doc && view());
    EXPECT_EQ(m_doc->m_Settings.TemplateFontName, mincho);
    QString preselected;
    ModalRunner<CFontNoSizeDlg>::Install([&](CFontNoSizeDlg& dialog) {
        preselected = dialog.FaceName();
        return int(QDialog::Rejected);
    });
    run(FrameCmd::TemplateFont);
    ModalRunner<CFontNoSizeDlg>::Install(nullptr);
    EXPECT_EQ(preselected, mincho);

    run(FrameCmd::DispTemplateFont);
    ASSERT_TRUE(view()->m_Display.templateFont);
    const uint32_t shown = m_doc->GlyphToUnicode(uint16_t(view()->m_nGlyph));
    ASSERT_NE(shown, 0u);
    // IPAex Mincho's own glyph of the shown character, not a gothic's.
    const auto outlineIn = [&](const QString& face) {
        TemplateFontFace template_;
        std::vector<CGlyphPoint> outline;
        EXPECT_TRUE(template_.Open(face)) << face.toStdString();
        template_.Outline(template_.GlyphOfCharacter(shown, 0), m_doc->m_head.unitsPerEm, outline);
        return outline;
    };
    const std::vector<CGlyphPoint> drawn = view()->TemplateOutline();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, outlineIn(QStringLiteral("IPAexMincho")));
    EXPECT_NE(drawn, outlineIn(QStringLiteral("IPAexGothic")));
}

TEST_F(GlyphFrameCommands, CancellingTheFontDialogChangesNothing)
{
    WriteSettingString(QStringLiteral("Settings"), QStringLiteral("TemplateFontName"), QStringLiteral("DejaVu Sans"));
    ModalRunner<CFontNoSizeDlg>::Install([](CFontNoSizeDlg& dialog) {
        dialog.SelectFamily(QStringLiteral("IPAexゴシック"));
        return int(QDialog::Rejected);
    });
    run(FrameCmd::TemplateFont);
    ModalRunner<CFontNoSizeDlg>::Install(nullptr);
    QString stored;
    ReadSettingString(QStringLiteral("Settings"), QStringLiteral("TemplateFontName"), stored);
    EXPECT_EQ(stored, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(view()->m_Display.templateFont);
    EXPECT_EQ(m_doc->m_TemplateFont.metrics, TemplateFontMetrics());
}

} // namespace
