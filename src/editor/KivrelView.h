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

#include "bitmap/Dib.h"
#include "editor/GuideCommands.h"
#include "editor/MouseController.h"
#include "editor/TemplateFontFace.h"
#include "editor/TouchGesture.h"
#include "editor/ViewGeometry.h"
#include "editor/ViewLayerPlan.h"
#include "formats/GuideLineFile.h"
#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"
#include "model/GlyphViewLink.h"
#include "platform/View.h"

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct Dimension;

class CKivrelDoc;
class CCharData;
class CGlyphFrameLink;
class QAbstractScrollArea;
class QIODevice;
class QPainter;
class QPrinter;
class CPreviewView2;
class QPen;
class QKeyEvent;
class QMouseEvent;
class QMenu;
class QContextMenuEvent;
class QTouchEvent;
class CCmdUI;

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
    void CommitPointTable() override;
    // Shows the outline's points anew in the point table beside the view.
    void RefreshPointTable();
    // The same after a change of the selection, the table's pending cell
    // edit applied first.
    void SyncPointTable();
    void DoPrintGlyphs() override;
    void UpdatePointSelection(bool resetCenter) override;
    void SetPaletteToolContinue(bool on) override { m_bPaletteToolContinue = on; }
    bool IsGridLineShown() const override { return m_Display.gridLine; }

    // ---- Retouch, contour popup, zoom and guide lines (KivrelView_Link.cpp) ----
    void RecalcSelectionRect() override;
    QPoint GetPopupPosition() const override { return m_PopupPos; }
    double GetZoomScale() const override;
    void ApplyZoom(int percent, bool commit, double previousScale) override;
    double GetZoomDragStart() const override { return m_dZoomDragStart; }
    void SetZoomDragStart(double scale) override { m_dZoomDragStart = scale; }
    GuideLineLists* GetGuideLines() override { return &m_GuideLines; }
    QString GetDefaultGuidePath() const override { return m_DefaultGuidePath; }
    // Where the last popup menu opened, in logical units (font units times
    // the zoom); the mouse handling sets it before it shows a menu.
    QPoint m_PopupPos;
    // The scale the tool bar slider's drag started from; 0 while no drag runs.
    double m_dZoomDragStart = 0.0;

    // ---- Printing glyph sheets (KivrelView_Print.cpp) ----
    // The print settings again (the preview's Close button).
    void OnPrintRequest();
    // Prints with the current settings, no dialog (the preview's Print button).
    void StartPrintJob();
    void ShowPrintPreview();
    // Pages of the sheet on this printer; -1 when an outline could not be loaded.
    int CountPrintPages(QPrinter& printer);
    bool PrintGlyphPages(QPrinter& printer, int firstPage, int lastPage);
    QPointer<CPreviewView2> m_pPreview;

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
    bool UpdateToolCursor() override;
    void SetViewCursor(int id);
    void ShowRestoredTool() override;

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

    bool ClearCurveConversionMarks();

    // ---- State ----
    int m_nGlyph = 0;
    ViewGeometry m_geom;
    ZoomLimits m_zoomLimits;
    ViewDisplayFlags m_Display;
    bool m_bGuideLinesShown = true;
    bool m_bWallpaperShown = false;
    int m_nWallpaperFitMode = 0;
    CDib m_Wallpaper;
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

    // ---- Painting: the layers of one frame ----
    // The view's state for the frame about to be painted, keys held now included.
    ViewDrawState CurrentDrawState() const;
    // The frame as the viewport would show it now (the back buffer).
    QImage RenderFrame();
    // Marker sizes and ruler depths at 96 dpi, scaled to the screen once.
    struct PixelSizes {
        int controlMark = 3, smoothMark = 4, selectedControlMark = 4, selectedSmoothMark = 5;
        int controlMarkY = 3, smoothMarkY = 4, selectedControlMarkY = 4, selectedSmoothMarkY = 5;
        int handleRadius = 4, handleDistance = 10;
    } m_Px;
    // The freehand tools' stroke while it is drawn; the cut piece's remainder
    // shown while the piece is dragged; guide lines dragged out of a ruler.
    std::vector<CGlyphPoint> m_Stroke;
    bool m_bShowCutRemainder = false;
    bool m_bHorzGuidePreview = false;
    bool m_bVertGuidePreview = false;
    CGuideLine m_HorzGuidePreviewLine;
    CGuideLine m_VertGuidePreviewLine;
    // The user is dragging the glyph's origin line; the y axis follows it.
    bool m_bOriginDragging = false;
    int m_nOriginDragX = 0;

    void DrawOutline(QPainter& painter, const std::vector<CGlyphPoint>& outline);
    void DrawOutlinePath(bool skipSelected, QPainter& painter, const std::vector<CGlyphPoint>& outline, bool fill,
                         const QPen* pen);
    void DrawSelectedSegments(QPainter& painter, const std::vector<CGlyphPoint>& outline);
    void DrawStrokePoints(QPainter& painter, const std::vector<CGlyphPoint>& stroke);
    void DrawControlPolygon(QPainter& painter);
    void DrawDragHandles(QPainter& painter);
    void DrawHandleLine(QPainter& painter, int x1, int y1, int x2, int y2);
    void DrawPointMarks(QPainter& painter, const std::vector<CGlyphPoint>& outline, bool windingArrows);
    void DrawCornerMark(QPainter& painter, int x, int y, bool selected);
    void DrawSmoothMark(QPainter& painter, int x, int y, bool selected);
    void DrawControlMark(QPainter& painter, int x, int y, bool selected);
    void DrawWindingArrow(QPainter& painter, const std::vector<CGlyphPoint>& outline, int start);
    void DrawPointCoordinates(QPainter& painter);
    void DrawPointNumbers(QPainter& painter);
    void InvalidatePointArea(int x, int y);

    void DrawRulers(QPainter& painter);
    void DrawHorzRulerNumber(QPainter& painter, int x, int y, int value);
    void DrawVertRulerNumber(QPainter& painter, int x, int y, int value);
    void InvertHorzRuler(QPainter& painter);
    void InvertVertRuler(QPainter& painter);
    void DrawHorzRulerMark(QPainter& painter, int x, const QColor& colour);
    void DrawVertRulerMark(QPainter& painter, int y, const QColor& colour);
    void DrawAdvanceRulerMark(QPainter& painter);
    void DrawVertOriginRulerMark(QPainter& painter);
    void DrawVertAdvanceRulerMark(QPainter& painter);
    void DrawPaltRulerMark(QPainter& painter, int x);
    void DrawVpalRulerMark(QPainter& painter, int y);

    // The layers drawn by the reference-layer, metric-line and drag-feedback
    // painters.
    void DrawWallpaper(QPainter& painter);
    // (KivrelView_Template.cpp) The template font's glyph of the shown
    // character, filled by winding in the layer's colour.
    void DrawTemplateGlyph(QPainter& painter, const QColor& colour);
    const std::vector<CGlyphPoint>& TemplateOutline();
    void DrawGrid(QPainter& painter);
    void DrawGuideLines(QPainter& painter);
    void DrawMetricLines(QPainter& painter);
    void DrawBoundsDimensions(QPainter& painter);
    void DrawGuideLineDimensions(QPainter& painter);
    void DrawSelectionRect(QPainter& painter);
    void DrawTransformBox(QPainter& painter);
    // The client area in the y-up logical space, with or without the ruler bands.
    QRect LogicalClientRect(bool withoutRulers) const;
    void DrawGuideLine(QPainter& painter, const CGuideLine& line, bool horizontal, bool preview, const QRect& area);
    void DrawDimension(QPainter& painter, const Dimension& d, const QFont& font);
    // A label centred on a logical point: white text in a filled box.
    void DrawLabelBox(QPainter& painter, QPoint centre, const QString& text, const QFont& font, const QColor& fill);
    // The 8-point monospace face of the measurement labels.
    static QFont MeasureLabelFont();
    // Measures the line from s to e across `outline` (font units): the ruler
    // tool draws the line, its start and angle; guide lines measure extended.
    // Drag feedback in font units; drawing the same figure twice erases it.
    void DrawXorLine(QPainter& painter, int x1, int y1, int x2, int y2);
    void DrawXorRect(QPainter& painter, int x1, int y1, int x2, int y2, Qt::PenStyle style = Qt::SolidLine);
    void DrawXorQuad(QPainter& painter, const std::array<QPoint, 4>& corners);
    void DrawXorEllipse(QPainter& painter, QPoint corner1, QPoint corner2);
    // The select tool's band from the selection rectangle's first corner to
    // the cursor, dotted and inverting.
    void DrawSelectionRubberBand(QPainter& painter, int x, int y);
    // Lines through a point across the whole client area, in the painter's
    // own drawing mode.
    void DrawCrossHair(QPainter& painter, int x, int y);
    // The handles of the curves the document's current point reshapes.
    void DrawDraggedPointHandles(QPainter& painter);
    // A drag holds the mouse: the selection frame and the transform icons
    // (all but the centre) give way to the drag's own feedback.
    bool IsDragInProgress() const;
    void DrawMeasureLine(QPainter& painter, CDBPoint s, CDBPoint e, const std::vector<CGlyphPoint>& outline,
                         bool drawLine, bool showStart, bool showAngle, bool extended);

    // Paints one frame: the painting step of the viewport, public for the
    // scroll area that forwards its events.
    void PaintViewport(const QRect& area);
    void OnSize(QSize size);
    void OnMouseWheel(QWheelEvent* event);
    void OnScrollAction(Qt::Orientation orientation, int action);

    // ---- Mouse: the select tool and the rotate/skew box (KivrelView_Mouse.cpp) ----
    // The viewport's mouse events go to the controller; Qt's implicit grab
    // keeps a drag's events coming while the button is held.
    void OnViewportMouse(QMouseEvent* event);
    void SnapPointToGrid(CKivrelDoc* doc, QPoint* point) const;
    // The view pixel of a client point in the y-up logical space.
    QPoint ClientToLogical(QPoint client) const;
    // The band or box of a drag in progress, over the finished picture.
    void DrawMouseFeedback(QPainter& painter);
    void DrawPointDragFeedback(QPainter& painter, int index);
    CMouseController& MouseController();
    std::unique_ptr<CMouseHost> m_MouseHost;
    std::unique_ptr<CMouseController> m_Mouse;
    // ---- The drawing tools' side of the view (KivrelView_DrawTools.cpp) ----
    // The figure of a shape, line or freehand drag, or of a polygon's next side.
    void DrawToolFeedbackLayer(QPainter& painter);
    int ThickPenSelection() const;
    std::optional<ShapeSizeAnswer> AskShapeSize(bool ellipse);
    // The polygon tool's hold on the mouse between clicks.
    void HoldMouseCapture(bool on);
    void MarkGlyphModified();

    // The view is setting its scroll bars; their signals are its own doing.
    bool m_bApplyingBars = false;
    // The zoom the commands' states last heard of.
    double m_zoomAnnounced = 0;

    // ---- Middle button, pop-up menus, guide-line commands, touch and tool
    // feedback (KivrelView_ContextMenu.cpp, KivrelView_Touch.cpp,
    // KivrelView_ToolFeedback.cpp) ----
    // Buttons other than the left one; true when the event was taken.
    bool OnOtherButtons(QMouseEvent* event, const MouseInput& in);
    // The last right press closed the contour being drawn: its menu is not shown.
    bool m_bRightPressTaken = false;
    // The template glyph last read, and for which face, glyph or character,
    // form and em; the template's face stays open while its name stays.
    struct TemplateOutlineKey {
        QString face;
        int glyph = 0;
        uint32_t code = 0;
        uint32_t selector = 0;
        bool vertical = false;
        int em = 0;
        bool operator==(const TemplateOutlineKey&) const = default;
    };
    std::vector<CGlyphPoint> m_TemplateOutline;
    std::optional<TemplateOutlineKey> m_TemplateOutlineKey;
    TemplateFontFace m_TemplateFace;
    // The view tools' drag feedback; true when a view tool is dragging.
    bool DrawViewToolFeedback(QPainter& painter);
    void AddViewMenuCommands();
    // The menu for the client point (global for placing it); keyboard menus
    // pass the last mouse position.
    void OnContextMenuAt(QPoint client, QPoint global);
    void ShowViewPopupMenu(int menu, QPoint global);
    void OnGuideLineDelete();
    void OnGuideLineProperties();
    void OnGuideLineLock();
    void OnUpdateGuideLineLock(CCmdUI* cmdUI);
    bool OnTouch(QTouchEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The guides under the last pop-up menu or guide double click.
    GuideTarget m_GuideTarget;
    int m_nLastPopupMenu = 0;
    QPointer<QMenu> m_pPopupMenu;
    CTouchGesture m_Touch;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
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
    void RunLayerStep(QPainter& painter, const ViewLayerStep& step, const CCharData& record);
    // A font-unit value in logical pixels of the y-up mapping.
    int Logical(double v) const;
    // A logical point of the y-up mapping in viewport pixels.
    QPoint LogicalToClient(int x, int y) const;
    // Sets the y-up mapping on the painter: one logical unit per pixel.
    void SetYUpMapping(QPainter& painter) const;
    bool IsCtrlHeld() const;
    void SyncCtrlHeld(QKeyEvent* event, bool down);
    QColor ButtonFace() const;
    QColor LightenedButtonFace() const;
    void DrawRulerBand(QPainter& painter, bool horizontal);
    void ClipToRulerBand(QPainter& painter, bool horizontal) const;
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
    // The finished picture with the drag feedback over it, made on every paint.
    QImage m_FeedbackImage;
    // Keys that are down now (auto-repeat left out).
    QSet<int> m_HeldKeys;
};
