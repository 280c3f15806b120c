#pragma once
// The glyph window of aj1-small.otf on the real main frame, offscreen, at
// zoom 0.4 with the em box in the middle of a maximised window, and the
// mouse gestures the view-tool tests share.

#include "model/GlyphShowRequest.h"

#include "common/MainWindowFixture.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace view_tools {

constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;

inline std::vector<CGlyphPoint> Bar(int left, int bottom, int right, int top)
{
    return {CGlyphPoint(left, bottom, S), CGlyphPoint(right, bottom, On), CGlyphPoint(right, top, On),
            CGlyphPoint(left, top, E)};
}

class ViewToolsOnFrame : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_doc->m_Settings = CEditSettings();
        m_doc->m_Settings.bSnapToGrid = 0;
        view()->m_Display.scale = true;
        view()->m_bGuideLinesShown = true;
        view()->m_GuideLines = {};
        place();
    }

    // Zoom 0.4 with the em box in the middle of the viewport, clear of the rulers.
    void place()
    {
        for (QWidget* w = view(); w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
                frame->showMaximized();
        settle();
        view()->SetZoom(0.4, true, 0, 0);
        const QPoint centre = at(500, 380) - port()->rect().center();
        view()->SetScrollGeometry(view()->m_geom.scrollX + centre.x(), view()->m_geom.scrollY + centre.y());
        settle();
        ASSERT_TRUE(port()->rect().adjusted(30, 30, -30, -30).contains(at(-100, 1000)));
        ASSERT_TRUE(port()->rect().adjusted(30, 30, -30, -30).contains(at(1100, -200)));
    }

    // Another glyph of the font in the same window, placed as above.
    void showGlyph(uint16_t glyph)
    {
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, glyph}));
        settle();
        ASSERT_EQ(view()->m_nGlyph, glyph);
        place();
    }

    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    uint16_t glyph() { return uint16_t(view()->m_nGlyph); }
    size_t steps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    QWidget* port() { return view()->viewport(); }
    QPoint at(int x, int y) { return view()->GlyphToClient(x, y); }
    // A font-unit point a click lands on: the pixel of a value, back to font units.
    int fontX(int x) { return int(std::lround(std::lround(x * view()->m_geom.zoom) / view()->m_geom.zoom)); }
    // The marks on the rulers: the top ruler for x lines, the left one for y lines.
    QPoint topMark(int x) { return QPoint(at(x, 0).x(), 3); }
    QPoint leftMark(int y) { return QPoint(3, at(0, y).y()); }
    // A move with buttons and keys held (QTest's moves carry none).
    void moveWith(QPoint to, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent event(QEvent::MouseMove, to, port()->mapToGlobal(to), Qt::NoButton, buttons, keys);
        QCoreApplication::sendEvent(port(), &event);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(port(), Qt::LeftButton, keys, from);
        moveWith((from + to) / 2, Qt::LeftButton, keys);
        moveWith(to, Qt::LeftButton, keys);
        QTest::mouseRelease(port(), Qt::LeftButton, keys, to);
    }
    void run(unsigned id) { view()->OnCmdMsg(id, CmdCode::Command, nullptr); }
};


// What a fontTools script run on the arguments prints, trimmed; its errors
// when it fails.
inline QString FontToolsOutput(const QString& script, const QStringList& args)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace view_tools
