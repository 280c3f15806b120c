#pragma once
// The glyph editing view: the second pane of a glyph child frame. It shows
// one glyph of the document (it holds only the glyph's index; the tool and
// selection live in the glyph record), maps font units to pixels through its
// zoom and scroll positions, and handles the wheel, the keys it owns and the
// transform commands of the selection's pop-up menus.
//
// The framework's frames hold views, so the view is a CView; the scrolling
// window inside it is a QAbstractScrollArea whose viewport paints and takes
// the wheel, with the view's geometry (editor/ViewGeometry.h) driving its
// scroll bars. Keys arrive at the view itself, which keeps the focus.

#include "editor/ViewGeometry.h"
#include "formats/GuideLineFile.h"
#include "model/GlyphViewLink.h"
#include "platform/View.h"

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSet>

#include <array>
#include <vector>

class CKivrelDoc;
class CCharData;
class CGlyphFrameLink;
class QAbstractScrollArea;
class QIODevice;
class QPainter;

// The display switches a new glyph window starts from ("Settings" values).
struct ViewDisplayFlags {
    bool fill = false;
    bool pointText = false;
    bool pointMark = true;
    bool connectLine = false;
    bool scale = true;
    bool gridLine = false;
    bool templateFont = false;
    bool contourStartMark = true;
    bool boundingBox = false;
};

class CKivrelView : public CView, public CGlyphViewLink {
    Q_OBJECT
public:
    explicit CKivrelView(QWidget* parent = nullptr);
    ~CKivrelView() override;

    CKivrelDoc* GetKivrelDoc() const;
    CGlyphFrameLink* GetFrameLink() const;
    QAbstractScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* viewport() const;

    void OnInitialUpdate() override;

    // ---- What the document asks (CGlyphViewLink) ----
    int GetShownGlyph() const override { return m_nGlyph; }
    void ShowCurrentGlyph() override;
    void RefreshGlyphView() override;
    void ActivateFrame() override;
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}
    void UpdatePointSelection(bool resetCenter) override;

    // ---- Showing, zoom and scrolling ----
    // Another glyph in the same window: zoom, scroll and guide lines stay.
    void ShowGlyph(int glyph);
    void SetZoom(double zoom, bool keepCentre, int x, int y);
    void FitGlyphToWindow();
    void SetScrollGeometry(int x, int y);
    void SetHScrollPos(int position);
    void SetVScrollPos(int position);
    // The client area less the rulers.
    QSize UsableClientSize() const;
    // Where the glyph origin lies in the viewport.
    QPoint ViewportOrigin() const;
    // A glyph point in viewport pixels.
    QPoint GlyphToClient(int x, int y) const;
    void TrimZoomHistory(double zoom);

    // ---- Cursors ----
    bool UpdateToolCursor();
    void SetViewCursor(int id);

    // ---- Selection and keys ----
    bool HasSelectedPoint() const;
    void ClearPointSelection();
    // Tab; backwards with Shift.
    void CycleSelection(bool backwards);
    // The display switches with the held-key toggles applied.
    bool IsFillShown() const;
    bool IsBoundingBoxShown() const;
    bool IsPointMarkShown() const;
    // "X=%d" and "Y=%d" in the status bar.
    void ShowCursorPosition(int x, int y);

    // ---- Caption, palette, buffers, guide lines ----
    void UpdateGlyphCaption();
    // No palettes here: the view repaints and reports no colour change.
    bool RealizeWallpaperPalette(bool background);
    void CopyToSnapshot();
    void RestoreSnapshot(QPainter& painter) const;
    // Reads a guide-line file into the two lists (0 on failure, reported when asked).
    int ReadGuideLineFile(QIODevice& file, bool report);
    int WriteGuideLineFile(QIODevice& file) const;

    // ---- Transform commands of the selection's pop-up menus ----
    void OnTransformCenter();
    void OnTransformScale();
    void OnTransformRotate();
    void OnTransformVerticalSkew();
    void OnTransformHorizontalSkew();
    void OnTransformMove();

    // ---- State ----
    int m_nGlyph = 0;
    ViewGeometry m_geom;
    ZoomLimits m_zoomLimits;
    ViewDisplayFlags m_Display;
    bool m_bGuideLinesShown = true;
    bool m_bWallpaperShown = false;
    int m_nWallpaperFitMode = 0;
    bool m_bFitToWindow = true;
    bool m_bPaletteToolContinue = false;
    std::vector<double> m_ZoomHistory;
    GuideLineLists m_GuideLines;
    QString m_DefaultGuidePath;
    int m_nLoadedCursor = 0;
    int m_nHoverCursor = 333;
    bool m_bDragging = false;
    bool m_bKeyboardMove = false;
    // The scroll tool was taken while a key is held (N).
    bool m_bTemporaryScroll = false;
    // Sizes at 96 dpi scaled to the screen.
    QSize m_RulerSize;
    std::array<QIcon, 9> m_HandleIcons;
    // The last mouse move, replayed to the mouse tools when Space changes the display.
    QPoint m_LastMousePos;
    Qt::MouseButtons m_LastMouseButtons;

    // Paints one frame: the painting step of the viewport, public for the
    // scroll area that forwards its events.
    void PaintViewport(const QRect& area);
    void OnSize(QSize size);
    void OnMouseWheel(QWheelEvent* event);
    void OnScrollAction(Qt::Orientation orientation, int action);
    // The view is setting its scroll bars; their signals are its own doing.
    bool m_bApplyingBars = false;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CCharData* ShownRecord() const;
    // The font's ascent for the mapping: the larger of OS/2's typographic and
    // Windows ascents (hhea's ascender without OS/2).
    int MappingTop() const;
    FitExtents GlyphFitExtents() const;
    void OnDraw(QPainter& painter);
    void DrawMetricLines(QPainter& painter, QPoint origin) const;
    void DrawPointMarks(QPainter& painter, const CCharData& record) const;
    void ApplyScrollBars();
    void LoadDefaultGuideLines();
    void ReadDisplaySettings();
    bool IsHeldToggle(int key) const;
    void OnHeldKey(QKeyEvent* event, bool down);
    void OnEscape();
    void OnArrowKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnArrowKeyUp();
    // The common ending of an outline edit by the view.
    void FinishOutlineEdit();

    QAbstractScrollArea* m_scrollArea = nullptr;
    QImage m_BackBuffer;
    QImage m_Snapshot;
    // Keys that are down now (auto-repeat left out).
    QSet<int> m_HeldKeys;
};
