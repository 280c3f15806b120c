#pragma once
// CFontBitmapView: the bitmap window's view, a scrolling raster editor of the
// document's 1-bit image. It shows the image magnified (with grey surround,
// canvas handles, the floating selection and, after a trace, the fitted
// outline with its point markers), hands the mouse to the drawing tools
// (BitmapPaintTools) in logical units, and keeps the tool options the option
// strip shows. The geometry lives in BitmapViewMapping; this class forwards
// events and paints.

#include "bitmap/BitmapPaintTools.h"
#include "bitmap/BitmapTextTool.h"
#include "bitmap/BitmapViewMapping.h"
#include "bitmap/FontBmpInfo.h"
#include "platform/View.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class CFontBitmapDoc;
class QAbstractScrollArea;
class CTransparentEdit;
class QMenu;
class QTimer;

class CFontBitmapView : public CView, public TraceProgressView {
    Q_OBJECT
public:
    CFontBitmapView();
    ~CFontBitmapView() override;

    CFontBitmapDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, intptr_t hint, QObject* hintObject) override;

    // Hooks of the document.
    void UpdateScrollSizes();
    void FinishPendingOperations();
    void EnterSelectionMode();
    void CommitSelection();
    // Drops the floating image into `target` as the selection lies; false
    // when no selection floats.
    bool CommitSelection(const CDib& source, CDib& target) const;
    void DrawTraceStep(int x0, int row0, int x1, int row1) override;

    // The magnification: a combo-box entry's handling (keeps the centre), and
    // the option strip's choice, which goes through the combo box.
    void OnZoomSelChange(int entry);
    void SetZoomPercent(int percent);
    // The tool commands 32939 .. 32951 by tool code.
    void SelectTool(int tool);

    BitmapViewMapping Mapping() const;
    QAbstractScrollArea* scrollArea() const { return m_area; }
    QWidget* canvas() const;
    QPoint ScrollPosition() const;
    // The device point of the viewport at a logical point.
    QPoint DevicePointOf(QPoint logical) const;
    QPoint LogicalPointOf(QPoint device) const;

    bool IsTraceBusy() const;
    // The client-sized picture painting goes through; tells the user when
    // it cannot be made (the next size change tries again).
    bool RebuildBackBuffer(QSize size);
    int CursorIdAt(QPoint logical) const;

    // The frame's magnification combo box and option strip, which the view
    // keeps in step (set by the frame).
    std::function<void(int entry)> m_onZoomEntryShown;
    std::function<void()> m_onOptionsChanged;

    BitmapPaintTools m_tools;
    int& m_nTool = m_tools.options.tool;
    int& m_nZoom = m_tools.options.zoom;
    QPoint m_ptPointer;
    bool m_bPressOutside = false;
    int m_hcurCurrent = 0; // resource id of the cursor over the image, 0 outside
    int m_nMarginX = 10;
    int m_nMarginY = 10;
    int m_nMarkerX = 3;
    int m_nMarkerY = 3;
    QTimer* m_pointerTimer = nullptr;
    // The pop-up menu last shown by a selection tool's right click.
    QPointer<QMenu> m_popupMenu;

    // ---- Selection tools and whole-image transforms ----
    bool m_bFreeForm = false;
    bool m_bMoveUnrecorded = false;
    bool m_bMarquee = false;
    bool m_bTransparent = false;
    bool m_bSelectionCapture = false; // a selection press took the mouse
    bool m_bMovingSelection = false;
    QPoint m_ptSelectionPress;        // logical
    QRect m_rcMoveStart;
    std::vector<QPoint> m_aLasso;     // pixels
    CDib m_dibMask;
    // The commands of the transform menu.
    void OnFlipRotate();
    void OnExpandShear();
    void OnInvertColors();
    void OnCanvasSize();
    void OnClearAll();
    void OnToggleTransparent();

    // ---- Text tool ----
    // Renders an open text box into the image (one undo step) and closes it.
    void CommitText();
    void SetTextStyle(int style, bool on);
    void OnFontNameChange(const QString& face);
    void OnFontSizeChange(int twips);
    // The face and size the font bar shows.
    // The family the text is drawn with (the font bar shows it) and the size.
    std::pair<QString, int> GetTextFont() const { return {m_textFont.Family(), m_textFont.points}; }
    // The edit font at the current zoom.
    QFont EditFont() const;
    CTransparentEdit* textEdit() const;
    TextFontChoice m_textFont;
    TextBox m_textBox;
    bool m_bTextCapture = false;
    // Shows (1) or hides (0) the frame's font bar; set by the frame.
    std::function<void(int)> m_onShowToolPane;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint(QPainter& painter, const QRect& clip);
    void PaintSurround(QPainter& painter) const;
    void PaintImage(QPainter& painter) const;
    void PaintToolOutline(QPainter& painter) const;
    void PaintTraceOverlay(QPainter& painter) const;
    void PaintFittedOutline(QPainter& painter) const;
    void ShowPopupMenu(QPoint global);
    bool MousePress(QMouseEvent* event, bool rightButton);
    void MouseRelease(QMouseEvent* event, bool rightButton);
    void MouseMove(QMouseEvent* event);
    void MouseDoubleClick(QMouseEvent* event, bool rightButton);
    void ZoomToolPress(QPoint device, bool forward);
    void UpdateCursor(QPoint logical);
    void UpdateStatusPosition(QPoint pixel);
    void RefreshCanvas();
    void ForgetTraceSteps();
    void OnPointerTimer();
    void AddToolCommands();
    void AddTransformCommands();
    bool SelectionPress(QPoint logical);
    void SelectionDrag(QPoint logical);
    void SelectionRelease(QPoint logical);
    void ReleaseRectSelection(QPoint logical);
    void ReleaseFreeFormSelection();
    void RecordSelectionMove();
    void PaintMarquee(QPainter& painter) const;
    void AfterImageTransform(bool sizeChanged);
    void CreateTextEdit();
    void ApplyEditFont();
    bool TextPress(QPoint logical);
    void TextDrag(QPoint logical);
    void TextRelease(QPoint logical);

    QAbstractScrollArea* m_area = nullptr;
    QImage m_backBuffer;
    // The steps of the running trace, as pixel positions: each run is a
    // chain of steps, starting at the index kept in m_traceRuns. Emptied by
    // the document's update after the trace.
    std::vector<QPoint> m_tracePoints;
    std::vector<size_t> m_traceRuns;
    // Repaints during a trace are spaced so that painting the growing trace
    // never takes more than a small share of the trace's time.
    QElapsedTimer m_traceRepaintClock;
    qint64 m_nTraceRepaintGapMs = 0;
    CTransparentEdit* m_edit = nullptr;
};

// The cursor resource ids of the view: 283 move, 284 fill, 153 pen, 285
// cross, 286 eraser and brush, 287 zoom; 0 for the default cursor.
int BitmapCursorId(int tool, bool inImage, bool pressOutside, bool inSelection, bool selectionTool);
