#pragma once
// A mouse host for tests that drive the controller without a view: every
// hook the real view must answer is answered here quietly (no repaint, no
// point table, no metrics, no guides), so that a test overrides only what it
// looks at.

#include "editor/MouseController.h"

class QuietMouseHost : public CMouseHost {
public:
    void Repaint() override {}
    void SyncPointTable() override {}
    void SetCursorCode(int) override {}
    void ShowCursorPosition(int, int) override {}

    bool PaletteToolContinue() const override { return false; }
    int UnitsPerEm() const override { return 1000; }
    int ThickPenSelection() const override { return 3; }
    std::optional<ShapeSizeAnswer> AskShapeSize(bool) override { return std::nullopt; }
    void HoldCapture(bool) override {}
    void MarkModified() override {}
    void ToolChanged() override {}
    void ShowCutRemainder(bool) override {}

    bool ReadMetrics(MetricDragContext&) const override { return false; }
    void WriteMetrics(const MetricValues&) override {}
    void PreviewOriginLine(std::optional<int>) override {}
    GuideLineLists* GuideLines() override { return nullptr; }
    bool GuidesShown() const override { return false; }
    bool RulersShown() const override { return false; }
    QSize RulerSize() const override { return {}; }
    QSize ClientSize() const override { return {}; }
    void ShowWorkingGuides(const CGuideLine*, const CGuideLine*) override {}
    ViewPlace Place() const override { return {}; }
    void SetPlace(double, QPoint) override {}
    void SetScroll(QPoint) override {}
    void PushZoomHistory(double) override {}
    bool EndTemporaryScroll() override { return false; }
    void ShowViewCursor(int) override {}
    void UpdateNow() override {}
    void OpenGuideProperties(int, int) override {}
};
