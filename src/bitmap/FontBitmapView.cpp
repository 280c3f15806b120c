/*
 * Shows the document's image on a scrolling canvas and handles the choice of tool, the zoom, the
 * cursor and the display of a running trace. Positions are converted by Mapping(), built afresh
 * from the zoom, the margins and the image size, so a change to any of these has to be followed by
 * UpdateScrollSizes. The view registers itself with the document's tracer, whose steps arrive in
 * DrawTraceStep and are kept until the next OnUpdate. Choosing a tool or a zoom entry first lands
 * pending drawing in the image.
 */
#include "bitmap/FontBitmapView.h"

#include "bitmap/BrushMasks.h"
#include "bitmap/FontBitmapDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageService.h"
#include "platform/ScreenDpi.h"
#include "platform/StringTable.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A tool's number is its command id less the first one, so the 13 ids stand for tools 0 to 12 and
// must keep the order of the tool values.
constexpr unsigned kFirstToolCommand = 32939;
constexpr unsigned kLastToolCommand = 32951;
constexpr int kPointerTimerMs = 100;
// A running trace repaints at most this often, and waits at least this many
// times as long as its last repaint took, so painting stays a small share.
constexpr qint64 kTraceRepaintMs = 50;
constexpr qint64 kTraceShareOfPainting = 20;
constexpr size_t kStepsPerClockRead = 256;
constexpr unsigned kOutOfResources = 61242;

struct CursorImage {
    int id;
    const char* name;
    int hotX, hotY;
};

// The ids are those BitmapCursorId returns. One that is not listed, such as its 0, gives the
// arrow.
constexpr CursorImage kCursorImages[] = {
    {283, "cursor-move", 16, 16},  {284, "cursor-bucket", 27, 24},       {153, "cursor-pencil", 2, 30},
    {285, "cursor-cross", 16, 16}, {286, "cursor-dotted-cross", 16, 16}, {287, "cursor-zoom", 13, 13},
};

QCursor BitmapCursor(int id)
{
    for (const CursorImage& image : kCursorImages)
        if (image.id == id)
            return QCursor(QPixmap(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(image.name))), image.hotX,
                           image.hotY);
    return QCursor(Qt::ArrowCursor);
}

} // namespace

// For the selection tools the selection is tested before the image, so a part of it that hangs
// over the edge still shows the move cursor. For the other tools pressOutside keeps the arrow even
// when the pointer is over the image.
int BitmapCursorId(int tool, bool inImage, bool pressOutside, bool inSelection, bool selectionTool)
{
    if (selectionTool)
        return inSelection ? 283 : inImage ? 285 : 0;
    if (!inImage || pressOutside)
        return 0;
    switch (tool) {
    case Eraser:
    case Brush: return 286;
    case Fill: return 284;
    case Pen: return 153;
    case ZoomTool: return 287;
    default: return 285;
    }
}

CFontBitmapView::CFontBitmapView()
{
    m_nMarginX = CScreenDpi::ScaleX(10);
    m_nMarginY = CScreenDpi::ScaleY(10);
    m_nMarkerX = CScreenDpi::ScaleX(3);
    m_nMarkerY = CScreenDpi::ScaleY(3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = new QAbstractScrollArea(this);
    layout->addWidget(m_area);
    // Without tracking, Qt reports moves only while a button is held.
    m_area->viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the painting code has to cover the
    // whole viewport.
    m_area->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_area->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {m_area->horizontalScrollBar(), m_area->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, m_area->viewport(), qOverload<>(&QWidget::update));

    m_pointerTimer = new QTimer(this);
    // The timer fires once per start, so whoever wants another tick must start it again.
    m_pointerTimer->setSingleShot(true);
    m_pointerTimer->setInterval(kPointerTimerMs);
    connect(m_pointerTimer, &QTimer::timeout, this, &CFontBitmapView::OnPointerTimer);

    AddToolCommands();
    AddTransformCommands();
    CreateTextEdit();
}

// The old buffer is released before the new one is allocated, so the two never take up memory
// together. An empty size counts as success but leaves the buffer null, as a failed allocation
// does.
bool CFontBitmapView::RebuildBackBuffer(QSize size)
{
    m_backBuffer = QImage();
    if (size.isEmpty())
        return true;
    m_backBuffer = QImage(size, QImage::Format_RGB32);
    if (m_backBuffer.isNull()) {
        KvMessageBoxId(kOutOfResources);
        return false;
    }
    return true;
}

// The tracer belongs to the document and was given a pointer to this view in OnInitialUpdate; it
// must not keep it once the view is gone.
CFontBitmapView::~CFontBitmapView()
{
    if (CFontBitmapDoc* doc = GetDocument())
        doc->m_tracer.SetProgressView(nullptr);
}

CFontBitmapDoc* CFontBitmapView::GetDocument() const
{
    return qobject_cast<CFontBitmapDoc*>(CView::GetDocument());
}

QWidget* CFontBitmapView::canvas() const
{
    return m_area->viewport();
}

void CFontBitmapView::AddToolCommands()
{
    OnCommandRange(kFirstToolCommand, kLastToolCommand,
                   [this](unsigned id) { SelectTool(int(id - kFirstToolCommand)); });
    OnUpdateCommandUIRange(kFirstToolCommand, kLastToolCommand, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(!IsTraceBusy());
        cmdUI->SetCheck(int(cmdUI->id() - kFirstToolCommand) == m_nTool ? 1 : 0);
    });
}

void CFontBitmapView::OnInitialUpdate()
{
    if (CFontBitmapDoc* doc = GetDocument())
        doc->m_tracer.SetProgressView(this);
    UpdateScrollSizes();
    CView::OnInitialUpdate();
}

// OnTrace updates the views on each way out once the tracer has run, which is what removes the
// steps drawn during the trace. The image may also have a new size, hence the new scroll ranges.
void CFontBitmapView::OnUpdate(CView* sender, intptr_t hint, QObject* hintObject)
{
    ForgetTraceSteps();
    UpdateScrollSizes();
    CView::OnUpdate(sender, hint, hintObject);
    canvas()->update();
}

// Stays true after the trace has ended, until the document goes back to editing or opens another
// image.
bool CFontBitmapView::IsTraceBusy() const
{
    const CFontBitmapDoc* doc = GetDocument();
    return doc && (doc->m_bTracing || doc->m_bTraced);
}

BitmapViewMapping CFontBitmapView::Mapping() const
{
    const CFontBitmapDoc* doc = GetDocument();
    return {m_nZoom, m_nMarginX, m_nMarginY, doc ? doc->m_dib.Width() : 0, doc ? doc->m_dib.Height() : 0};
}

QPoint CFontBitmapView::ScrollPosition() const
{
    return {m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()};
}

QPoint CFontBitmapView::DevicePointOf(QPoint logical) const
{
    return Mapping().LogicalToDevice(logical, ScrollPosition());
}

QPoint CFontBitmapView::LogicalPointOf(QPoint device) const
{
    return Mapping().DeviceToLogical(device, ScrollPosition());
}

void CFontBitmapView::UpdateScrollSizes()
{
    const QSize total = Mapping().ScrollSize();
    const QSize client = canvas()->size();
    QScrollBar* h = m_area->horizontalScrollBar();
    QScrollBar* v = m_area->verticalScrollBar();
    // The range is what does not fit: a total of 1000 in a client width of 600 scrolls from 0 to
    // 400, and a smaller image gets 0 to 0. Qt pulls the current value into the new range.
    h->setRange(0, std::max(0, total.width() - client.width()));
    v->setRange(0, std::max(0, total.height() - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
}

// Paints at once. update() would wait for the event loop, which a running trace may not get back
// to in time.
void CFontBitmapView::RefreshCanvas()
{
    canvas()->repaint();
}

// The order decides what ends up on top: the polygon and the curve land first, then the text, then
// the floating selection.
void CFontBitmapView::FinishPendingOperations()
{
    CFontBitmapDoc* doc = GetDocument();
    if (!doc)
        return;
    m_tools.CommitPolygon(*doc);
    m_tools.CommitCurve(*doc);
    CommitText();
    CommitSelection();
    doc->m_bSelection = false;
    canvas()->update();
}

// Unlike FinishPendingOperations, this clears the floating selection without landing it. Callers
// that want to keep its pixels must commit it first, as PasteImage and OnEditSelectAll do.
void CFontBitmapView::EnterSelectionMode()
{
    CFontBitmapDoc* doc = GetDocument();
    if (!doc)
        return;
    m_tools.CommitPolygon(*doc);
    m_tools.CommitCurve(*doc);
    CommitText();
    doc->m_bSelection = false;
    m_bFreeForm = false;
    m_nTool = RectSelect;
    canvas()->update();
    if (m_onOptionsChanged)
        m_onOptionsChanged();
}

void CFontBitmapView::DrawTraceStep(int x0, int row0, int x1, int row1)
{
    // A step that does not start at the last point opens a new run, and m_traceRuns keeps the
    // index of its first point. Steps (0,0)-(1,0), (1,0)-(1,1) and (5,5)-(6,5) store five points,
    // with runs at 0 and 3.
    if (m_tracePoints.empty() || m_tracePoints.back() != QPoint(x0, row0)) {
        m_traceRuns.push_back(m_tracePoints.size());
        m_tracePoints.emplace_back(x0, row0);
    }
    m_tracePoints.emplace_back(x1, row1);
    // Every step repainting would make the trace crawl; the screen catches
    // up at spaced intervals instead, the first step showing at once. The
    // clock is read only every so many steps: a step costs a few nanoseconds.
    if (m_traceRepaintClock.isValid()
        && ((m_tracePoints.size() % kStepsPerClockRead) != 0 || m_traceRepaintClock.elapsed() < m_nTraceRepaintGapMs))
        return;
    QElapsedTimer painting;
    painting.start();
    RefreshCanvas();
    // A repaint of 2 ms gives the minimum gap of 50 ms, one of 5 ms a gap of 100 ms. The clock
    // starts after painting, so the gap is time left to the tracer.
    m_nTraceRepaintGapMs = std::max<qint64>(kTraceRepaintMs, kTraceShareOfPainting * painting.elapsed());
    m_traceRepaintClock.start();
}

// clear() alone would keep the capacity of what can be a very long list. The invalid clock makes
// the next trace show its first step at once.
void CFontBitmapView::ForgetTraceSteps()
{
    m_tracePoints.clear();
    m_tracePoints.shrink_to_fit();
    m_traceRuns.clear();
    m_traceRuns.shrink_to_fit();
    m_traceRepaintClock.invalidate();
}

void CFontBitmapView::SelectTool(int tool)
{
    // Must run while the old tool is still set, since the pending drawing was begun with it.
    FinishPendingOperations();
    m_nTool = tool;
    if (tool == PolygonTool)
        m_tools.ForgetPolygon();
    if (m_onOptionsChanged)
        m_onOptionsChanged();
}

void CFontBitmapView::OnZoomSelChange(int entry)
{
    FinishPendingOperations();
    const int zoom = ZoomOfEntry(entry);
    if (zoom < 0)
        return;
    const QSize client = canvas()->size();
    // The scroll position and the old zoom are read before UpdateScrollSizes, which can already
    // move the scroll bars. The new ranges must in turn be set before setValue, or a target of 700
    // would be cut to an old maximum of 400.
    const QPoint scroll = ScrollPosition();
    const int oldZoom = m_nZoom;
    m_nZoom = zoom;
    UpdateScrollSizes();
    const QPoint target = Mapping().RecentredScroll(client, scroll, oldZoom);
    m_area->horizontalScrollBar()->setValue(target.x());
    m_area->verticalScrollBar()->setValue(target.y());
    canvas()->update();
    if (m_onOptionsChanged)
        m_onOptionsChanged();
}

// Percentages without an entry in the zoom list, and those below 100, are ignored. The list is
// told of the entry first, then the zoom is applied.
void CFontBitmapView::SetZoomPercent(int percent)
{
    const int entry = EntryOfZoom(percent);
    if (entry < 0 || percent < 100)
        return;
    if (m_onZoomEntryShown)
        m_onZoomEntryShown(entry);
    OnZoomSelChange(entry);
}

void CFontBitmapView::ZoomToolPress(QPoint device, bool forward)
{
    const int oldZoom = m_nZoom;
    m_nZoom = NextZoomInCycle(m_nZoom, forward);
    if (m_onZoomEntryShown && EntryOfZoom(m_nZoom) >= 0)
        m_onZoomEntryShown(EntryOfZoom(m_nZoom));
    const QSize client = canvas()->size();
    const QPoint scroll = ScrollPosition();
    UpdateScrollSizes();
    // Uses the position of the click, so the zoom centres on the spot pressed and not on the
    // middle of the window as a choice from the list does.
    const QPoint target = Mapping().ClickCentredScroll(client, scroll, device, oldZoom);
    m_area->horizontalScrollBar()->setValue(target.x());
    m_area->verticalScrollBar()->setValue(target.y());
    canvas()->update();
    if (m_onOptionsChanged)
        m_onOptionsChanged();
}

int CFontBitmapView::CursorIdAt(QPoint logical) const
{
    const CFontBitmapDoc* doc = GetDocument();
    // Neither drawing nor selecting is possible during a trace or over its result, so 0 is
    // returned, which gives the arrow.
    if (!doc || IsTraceBusy())
        return 0;
    const BitmapViewMapping mapping = Mapping();
    const QPoint pixel = mapping.PixelOf(logical);
    const QRect& r = doc->m_rcSelection;
    const bool inSelection = doc->m_bSelection && logical.x() >= mapping.Scaled(r.left())
                             && logical.x() <= mapping.Scaled(r.right()) && logical.y() >= mapping.Scaled(r.top())
                             && logical.y() <= mapping.Scaled(r.bottom());
    return BitmapCursorId(m_nTool, mapping.InImage(pixel), m_bPressOutside, inSelection,
                          m_nTool == FreeFormSelect || m_nTool == RectSelect);
}

void CFontBitmapView::UpdateCursor(QPoint logical)
{
    // Holds the cursor's id, not a cursor; 0 stands for the arrow.
    m_hcurCurrent = CursorIdAt(logical);
    canvas()->setCursor(BitmapCursor(m_hcurCurrent));
}

void CFontBitmapView::UpdateStatusPosition(QPoint pixel)
{
    const auto [x, y] = StatusPositionTexts(Mapping(), pixel);
    KvDocumentShell().SetStatusPaneTexts(x, y);
}

void CFontBitmapView::OnPointerTimer()
{
    if (!isVisible())
        return;
    // Asks for the pointer's current place on the screen instead of relying on the last mouse
    // event, so the position is right even after the pointer has left the canvas.
    m_ptPointer = LogicalPointOf(canvas()->mapFromGlobal(QCursor::pos()));
    canvas()->update();
}
