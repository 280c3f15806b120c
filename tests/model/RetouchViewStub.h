#pragma once
// A stand-in editing view for the document's retouch, contour, zoom and
// guide-line commands: it shows one glyph and records what it was asked.

#include "formats/GuideLineFile.h"
#include "model/GlyphViewLink.h"

#include <cmath>
#include <vector>

class RetouchViewStub : public CGlyphViewLink {
public:
    explicit RetouchViewStub(int glyph) : m_glyph(glyph) {}

    int GetShownGlyph() const override { return m_glyph; }
    void ShowCurrentGlyph() override {}
    void RefreshGlyphView() override { ++refreshes; }
    void ActivateFrame() override {}
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}
    void UpdatePointSelection(bool) override { ++selectionUpdates; }
    bool UpdateToolCursor() override
    {
        ++cursorUpdates;
        return true;
    }
    void RecalcSelectionRect() override { ++rectUpdates; }
    QPoint GetPopupPosition() const override { return popup; }
    double GetZoomScale() const override { return zoom; }
    // The scale as the real view sets it: two decimals, then the history.
    void ApplyZoom(int percent, bool commit, double previousScale) override
    {
        zoom = std::trunc(percent) / 100.0;
        zooms.push_back(percent);
        if (commit && previousScale < zoom)
            history.push_back(previousScale);
    }
    double GetZoomDragStart() const override { return dragStart; }
    void SetZoomDragStart(double scale) override { dragStart = scale; }
    GuideLineLists* GetGuideLines() override { return &guides; }
    QString GetDefaultGuidePath() const override { return defaultGuidePath; }

    int m_glyph;
    int refreshes = 0;
    int selectionUpdates = 0;
    int cursorUpdates = 0;
    int rectUpdates = 0;
    QPoint popup;
    double zoom = 1.0;
    std::vector<int> zooms;
    std::vector<double> history;
    double dragStart = 0.0;
    GuideLineLists guides;
    QString defaultGuidePath;
};
