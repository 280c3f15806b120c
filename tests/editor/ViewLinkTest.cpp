// The editing view's side of the document's zoom, guide-line and contour
// popup commands, on the real view offscreen.

#include "GlyphViewPaintFixture.h"

#include "platform/FilePrompt.h"

#include <QTemporaryDir>

namespace {

class ViewLink : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_geom.zoom = 1.0;
        m_view->m_ZoomHistory.clear();
    }
};

TEST_F(ViewLink, ASliderDragEntersTheHistoryOnceAndZoomingOutTrimsIt)
{
    m_view->m_bFitToWindow = true;
    // 100 % to 400 % at 1000 units per em, the handle held until the last position.
    for (int position : {80, 100, 110})
        m_doc->OnZoomSlider(*m_view, position, false);
    EXPECT_TRUE(m_view->m_ZoomHistory.empty());
    EXPECT_DOUBLE_EQ(m_view->m_geom.zoom, 4.0);
    m_doc->OnZoomSlider(*m_view, 110, true);
    EXPECT_EQ(m_view->m_ZoomHistory, std::vector<double>{1.0});
    EXPECT_EQ(m_view->m_dZoomDragStart, 0.0);
    EXPECT_FALSE(m_view->m_bFitToWindow);

    m_doc->OnZoomPreset(*m_view, 33145); // back to 100 %
    EXPECT_DOUBLE_EQ(m_view->m_geom.zoom, 1.0);
    EXPECT_TRUE(m_view->m_ZoomHistory.empty());
}

TEST_F(ViewLink, GuideLinesSavedFromOneViewLoadIntoAnother)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.guide"));
    auto previous = ModalRunner<CFilePrompt>::Install([&path](CFilePrompt& prompt) {
        prompt.chosenPath = path;
        return int(IDOK);
    });
    m_view->m_GuideLines.vertical = {CGuideLine(300, 0.0), CGuideLine(-20, 7.5)};
    m_view->m_GuideLines.horizontal = {CGuideLine(760, 0.0)};
    m_doc->OnSaveGuideLines(*m_view);

    CKivrelView other;
    other.AttachDocument(m_doc.get());
    other.m_nGlyph = m_view->m_nGlyph;
    other.m_GuideLines = {};
    m_doc->OnLoadGuideLines(other);
    EXPECT_EQ(other.m_GuideLines.vertical, m_view->m_GuideLines.vertical);
    EXPECT_EQ(other.m_GuideLines.horizontal, m_view->m_GuideLines.horizontal);
    EXPECT_TRUE(NothingShown());
    other.AttachDocument(nullptr);
    ModalRunner<CFilePrompt>::Install(previous);
}

TEST_F(ViewLink, ContourSelectTakesThePopupPositionInLogicalUnitsAndUpdatesTheSelection)
{
    // An outer square with a counter; the view at zoom 2 opened its menu
    // over the counter, at (500, 500) in font units.
    const uint16_t on = PointFlag::OnCurve, start = on | PointFlag::ContourStart, end = on | PointFlag::ContourEnd;
    Record().m_Outline = {{0, 0, start},     {1000, 0, on},   {1000, 1000, on}, {0, 1000, end},
                          {400, 400, start}, {400, 600, on},  {600, 600, on},   {600, 400, end}};
    m_view->m_geom.zoom = 2.0;
    m_view->m_PopupPos = QPoint(1000, 1000);
    m_doc->OnSelectContourAtPoint(*m_view);
    EXPECT_TRUE(Record().m_Edit->m_bSelection);
    EXPECT_EQ(Record().m_Edit->m_rcSelection, (GlyphRect{400, 400, 600, 600}));
    EXPECT_EQ(Record().m_Edit->m_TransformCenterX, 500);
}

} // namespace
