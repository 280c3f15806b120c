// The glyph window's zoom and glyph-stepping keys, pressed in the focused
// glyph view of the real frame: each reaches its command through the frame's
// accelerators and does its job (the zoom, the tool, the glyph shown).

#include "model/GlyphTool.h"

#include "common/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each helper looks the glyph up through the view when it is called, so after a key has moved to
// another glyph it reads that glyph's record and not the one shown before.
class GlyphWindowKeys : public SmallFontOnFrameTest {
protected:
    // Focus goes to the view before the key, since the keys are meant for the focused glyph view;
    // settling afterwards lets queued work finish before the caller looks at the result.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        view()->setFocus();
        QTest::keyClick(view(), key, modifiers);
        settle();
    }
    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    uint8_t tool() { return shown().m_Edit->m_Tool; }
    double zoom() { return view()->m_geom.zoom; }
    // A plain 100 % with nothing to go back to.
    void startAtOneToOne()
    {
        // The fit flag and the history are reset after the zoom is set, so whatever an earlier key
        // left in them cannot count in what follows.
        view()->SetZoom(1.0, true, 0, 0);
        view()->m_bFitToWindow = false;
        view()->m_ZoomHistory.clear();
    }
};

TEST_F(GlyphWindowKeys, F5ChoosesTheZoomToolAndWithShiftDoublesTheZoom)
{
    startAtOneToOne();
    ASSERT_EQ(tool(), GlyphTool::Select);
    // Doubling takes 1.0 to 2.0 and puts the zoom it left, 1.0, into the history; the tool must
    // stay as it was.
    press(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(zoom(), 2.0);
    EXPECT_EQ(view()->m_ZoomHistory, std::vector<double>{1.0});
    EXPECT_EQ(tool(), GlyphTool::Select);

    press(Qt::Key_F5);
    EXPECT_EQ(tool(), GlyphTool::Zoom);
    EXPECT_DOUBLE_EQ(zoom(), 2.0) << "without Shift the zoom waits for a click";
}

TEST_F(GlyphWindowKeys, F6GoesBackThroughTheZoomHistoryAndWithShiftHalvesTheZoom)
{
    startAtOneToOne();
    // The two doublings go 1.0, 2.0, 4.0 and leave 1.0 and 2.0 in the history. F6 then takes the
    // last entry off and returns to it, so 1.0 alone remains.
    press(Qt::Key_F5, Qt::ShiftModifier);
    press(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_DOUBLE_EQ(zoom(), 4.0);
    press(Qt::Key_F6);
    EXPECT_DOUBLE_EQ(zoom(), 2.0);
    EXPECT_EQ(view()->m_ZoomHistory, std::vector<double>{1.0});
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(zoom(), 1.0);
}

TEST_F(GlyphWindowKeys, F4FitsTheGlyphToTheWindowAndChoosesTheZoomTool)
{
    startAtOneToOne();
    main().RunCommand(32795); // ウィンドウに合わせる, for the zoom it gives
    const double fitted = zoom();
    // Were the fitted zoom 100 %, the comparison after F4 would hold even if the key did nothing.
    ASSERT_NE(fitted, 1.0);
    startAtOneToOne();
    press(Qt::Key_F4);
    EXPECT_DOUBLE_EQ(zoom(), fitted);
    EXPECT_EQ(tool(), GlyphTool::Zoom);
    EXPECT_FALSE(view()->m_bFitToWindow) << "the zoom that follows ends fitting";
}

TEST_F(GlyphWindowKeys, CtrlPlusAndMinusStepThroughTheZoomSteps)
{
    // From 100 %, one step up is 150 %, one step down 75 %.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    } cases[] = {{Qt::Key_Plus, Qt::ControlModifier, 1.5},
                 {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.5},
                 {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.5},
                 {Qt::Key_Minus, Qt::ControlModifier, 0.75},
                 {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Starting each case from 100 % keeps one step from adding to the next.
        startAtOneToOne();
        press(c.key, c.modifiers);
        EXPECT_DOUBLE_EQ(zoom(), c.zoom);
    }
}

TEST_F(GlyphWindowKeys, CtrlPageUpAndDownShowTheNeighbouringGlyphsAndWithShiftSkipEmptyOnes)
{
    // aj1-small: glyphs 2-95 have outlines, 96-229 are empty, 230 has one.
    ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, 95}));
    // The steps build on each other, each starting at the glyph the one before left: 95, 96, 95,
    // 230, 95, 94. With Shift the empty glyphs 96 to 229 are passed over in both directions.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int glyph;
    } steps[] = {{Qt::ControlModifier, Qt::Key_PageDown, 96},
                 {Qt::ControlModifier, Qt::Key_PageUp, 95},
                 {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_PageDown, 230},
                 {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_PageUp, 95},
                 {Qt::ControlModifier, Qt::Key_PageUp, 94}};
    for (const auto& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(view()->m_nGlyph, step.glyph) << QKeySequence(step.key | step.modifiers).toString().toStdString();
    }
}

} // namespace
