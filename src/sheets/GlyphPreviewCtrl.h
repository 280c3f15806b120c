#pragma once
// One glyph drawn into a square inside a 10 % margin, with its advance box
// (red) and, in horizontal writing, its baseline (dashed navy), as the group
// editor shows the selected member of a group.

#include "formats/FontFileView.h"

#include <QRectF>
#include <QWidget>

#include <cstdint>

class CKivrelDoc;

// Where the glyph and its metrics land in a control of width x height.
struct GlyphPreviewGeometry {
    int marginX = 0;
    int marginY = 0;
    int side = 0;     // the em square
    double scale = 0; // pixels per font unit
    int cellLeft = 0; // the em box the outline is drawn in
    int cellTop = 0;
    QRectF box;       // the advance box
    double baselineY = 0;
};
struct GlyphPreviewMetrics {
    int ascent = 0;
    int descent = 0;
    int advanceWidth = 0;
    int advanceHeight = 0;
    int placementX = 0;
    int placementY = 0;
    int adjustment = 0;
};
GlyphPreviewGeometry ComputeGlyphPreview(int width, int height, bool vertical, const GlyphPreviewMetrics& metrics);

class CGlyphPreviewCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CGlyphPreviewCtrl(QWidget* parent = nullptr);

    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetGlyph(uint16_t glyph)
    {
        m_nGlyph = glyph;
        update();
    }
    uint16_t Glyph() const { return m_nGlyph; }

    uint32_t m_bShowMetrics = 0;
    uint32_t m_bVertical = 0;
    uint32_t m_bProportional = 0;

    GlyphPreviewMetrics Metrics() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontFileView m_file;
    CKivrelDoc* m_pDoc = nullptr;
    uint16_t m_nGlyph = 0xFFFF;
};
