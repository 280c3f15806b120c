#pragma once
// The editing view's answers to the metric-line, guide-line and view tools
// of the mouse controller: the glyph's metrics read and written through the
// document, the guide lists, the rulers and the zoom and scroll state.

#include "editor/MouseController.h"

class CKivrelView;

class CViewToolHost : public CMouseHost {
public:
    explicit CViewToolHost(CKivrelView& view) : m_toolView(view) {}

    bool ReadMetrics(MetricDragContext& context) const override;
    void WriteMetrics(const MetricValues& values) override;
    void PreviewOriginLine(std::optional<int> x) override;
    GuideLineLists* GuideLines() override;
    bool GuidesShown() const override;
    bool RulersShown() const override;
    QSize RulerSize() const override;
    QSize ClientSize() const override;
    void ShowWorkingGuides(const CGuideLine* vertical, const CGuideLine* horizontal) override;
    ViewPlace Place() const override;
    void SetPlace(double zoom, QPoint scroll) override;
    void SetScroll(QPoint scroll) override;
    void PushZoomHistory(double zoom) override;
    bool PaletteToolContinue() const override;
    bool EndTemporaryScroll() override;
    void ShowViewCursor(int id) override;
    void UpdateNow() override;
    void OpenGuideProperties(int vertical, int horizontal) override;

private:
    CKivrelView& m_toolView;
};
