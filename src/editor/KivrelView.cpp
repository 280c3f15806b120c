/*
 * Shows one glyph in a zoomable, scrollable window and keeps the cursor, caption and selection in
 * step with it. ViewScrollArea forwards its paint, size, wheel and mouse events to the view. Zoom
 * and scroll position live in m_geom: code changes it and then calls ApplyScrollBars, while a bar
 * moved by the user writes its value back. A paint draws the glyph into the back buffer, adds drag
 * feedback on a second image and copies that to the screen. OnInitialUpdate needs a document and a
 * parent frame before it can choose and fit the first glyph.
 */
#include "editor/KivrelView.h"

#include "editor/GlyphCaption.h"
#include "editor/GlyphFrameLink.h"
#include "editor/GlyphImport.h"
#include "editor/Selection.h"
#include "editor/SelectionCycle.h"
#include "editor/SelectionTransform.h"
#include "editor/ViewCursors.h"
#include "geometry/GlyphDrawing.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocumentShell.h"
#include "platform/MDIChildWnd.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "platform/SystemQueries.h"
#include "platform/WinApp.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr unsigned kBuffersFailedOnSize = 61242;
const QString kSettings = QStringLiteral("Settings");
const QString kDefaultGuideFile = QStringLiteral("Data/補助線初期値データ.guide");

// The scrolling window inside the view: its viewport paints the view's back
// buffer and takes the wheel; everything else is the view's.
class ViewScrollArea : public QAbstractScrollArea {
public:
    explicit ViewScrollArea(CKivrelView& view) : QAbstractScrollArea(&view), m_view(view)
    {
        setFrameShape(QFrame::NoFrame);
        // Keyboard focus belongs to the view, so the area refuses it and mousePressEvent passes it
        // on by hand.
        setFocusPolicy(Qt::NoFocus);
        // Qt then does not clear the background before a paint; the image copied in PaintViewport
        // covers it instead, which avoids flicker.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, moves would arrive only while a button is held, and m_LastMousePos
        // would go stale between drags.
        viewport()->setMouseTracking(true);
        // actionTriggered comes before the bar takes its new value, which lets OnScrollAction put
        // another position in its place.
        connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
                [this](int action) { m_view.OnScrollAction(Qt::Horizontal, action); });
        connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
                [this](int action) { m_view.OnScrollAction(Qt::Vertical, action); });
        // Carries the user's scrolling into m_geom. While ApplyScrollBars runs, the values come
        // from m_geom itself and must not be written back.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_view.m_bApplyingBars)
                return;
            m_view.m_geom.scrollX = value;
            viewport()->update();
        });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (m_view.m_bApplyingBars)
                return;
            m_view.m_geom.scrollY = value;
            viewport()->update();
        });
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_view.PaintViewport(event->rect()); }
    void resizeEvent(QResizeEvent*) override { m_view.OnSize(viewport()->size()); }
    void wheelEvent(QWheelEvent* event) override { m_view.OnMouseWheel(event); }
    // The view paints from its own positions; nothing is scrolled in place.
    void scrollContentsBy(int, int) override {}
    void mousePressEvent(QMouseEvent* event) override
    {
        m_view.setFocus(Qt::MouseFocusReason);
        m_view.OnViewportMouse(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Position and buttons are stored before the event is passed on, so that the handler
        // already finds the current ones.
        m_view.m_LastMousePos = event->position().toPoint();
        m_view.m_LastMouseButtons = event->buttons();
        m_view.OnViewportMouse(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override { m_view.OnViewportMouse(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_view.OnViewportMouse(event); }
    bool viewportEvent(QEvent* event) override
    {
        // Chooses the cursor anew on entry, since the tool may have changed while the mouse was
        // elsewhere; the event still goes to the base class.
        if (event->type() == QEvent::Enter)
            m_view.UpdateToolCursor();
        return QAbstractScrollArea::viewportEvent(event);
    }

private:
    CKivrelView& m_view;
};

// A missing setting gives the fallback; a stored value other than 0 counts as on.
bool settingFlag(const QString& name, bool fallback)
{
    uint32_t value = 0;
    return ReadSettingDword(kSettings, name, value) ? value != 0 : fallback;
}


} // namespace

// Nothing here reads the document while the view is being built; choosing and fitting a glyph wait
// for OnInitialUpdate.
CKivrelView::CKivrelView(QWidget* parent) : CView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new ViewScrollArea(*this);
    layout->addWidget(m_scrollArea);
    ReadDisplaySettings();
    // Scaled for the screen's resolution. UsableClientSize and ViewportOrigin take this size into
    // account only while m_Display.scale is on.
    m_RulerSize = QSize(CScreenDpi::ScaleX(20), CScreenDpi::ScaleY(20));
    m_Px = {CScreenDpi::ScaleX(3), CScreenDpi::ScaleX(4), CScreenDpi::ScaleX(4), CScreenDpi::ScaleX(5),
            CScreenDpi::ScaleY(3), CScreenDpi::ScaleY(4), CScreenDpi::ScaleY(4), CScreenDpi::ScaleY(5),
            CScreenDpi::ScaleX(4), CScreenDpi::ScaleX(10)};
    m_HandleIcons = LoadTransformHandleIcons();
    LoadDefaultGuideLines();
    // Touch and gestures reach the view only where the system has a touch screen.
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    const bool touchScreen = std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, touchScreen);
    AddViewMenuCommands();

    OnCommand(32865, [this] { OnTransformCenter(); });
    OnCommand(32866, [this] { OnTransformScale(); });
    OnCommand(32867, [this] { OnTransformRotate(); });
    OnCommand(32868, [this] { OnTransformVerticalSkew(); });
    OnCommand(32869, [this] { OnTransformHorizontalSkew(); });
    OnCommand(32870, [this] { OnTransformMove(); });
    // The document is looked up when the command runs, not when it is bound; with none, or one of
    // another kind, the command does nothing.
    OnCommand(32856, [this] {
        if (auto* doc = qobject_cast<CKivrelDoc*>(GetDocument()))
            ImportFontGlyph(*doc, *this, this);
    });
}

CKivrelView::~CKivrelView() = default;

void CKivrelView::ReadDisplaySettings()
{
    m_Display.fill = settingFlag(QStringLiteral("bDispFill"), false);
    m_Display.pointText = settingFlag(QStringLiteral("bDispPointText"), false);
    m_Display.pointMark = settingFlag(QStringLiteral("bDispPointMark"), true);
    // The key is spelled as it is stored; under another spelling a saved choice would not be
    // found.
    m_Display.connectLine = settingFlag(QStringLiteral("bDispConectLine"), false);
    m_Display.scale = settingFlag(QStringLiteral("bDispScale"), true);
    m_Display.gridLine = settingFlag(QStringLiteral("bDispGridLine"), false);
    m_Display.templateFont = settingFlag(QStringLiteral("bDispTemplateFont"), false);
    m_Display.contourStartMark = settingFlag(QStringLiteral("bDrawContourStartMark"), true);
    m_Display.boundingBox = settingFlag(QStringLiteral("bDispGlyphBoundingBox"), false);
    m_bPaletteToolContinue = settingFlag(QStringLiteral("bPaletteToolContinue"), false);
    // A base of 0 or less would put the highest zoom at or below 0.
    int32_t base = 0;
    // A missing or refused value leaves the limit that m_zoomLimits already has.
    if (ReadSettingDword(kSettings, QStringLiteral("VIEWMAG_MAXBASE"), base) && base > 0)
        m_zoomLimits.maxZoomBase = base;
}

void CKivrelView::LoadDefaultGuideLines()
{
    m_DefaultGuidePath = QDir(AppFolders::userDataFolder()).filePath(kDefaultGuideFile);
    // Opened without waiting, as a regular file alone: a named pipe under
    // this name would hold every new view for good.
    QFile file(m_DefaultGuidePath);
    // A file that does not open is passed over without a message, and m_GuideLines stays as it is.
    if (OpenRegularFile(file, QIODevice::ReadOnly))
        ReadGuideLineFile(file, false);
}

CKivrelDoc* CKivrelView::GetKivrelDoc() const
{
    return qobject_cast<CKivrelDoc*>(GetDocument());
}

CGlyphFrameLink* CKivrelView::GetFrameLink() const
{
    // Gives null for a missing frame as well as for one that does not implement the link, so
    // callers test the result.
    return dynamic_cast<CGlyphFrameLink*>(GetParentFrame());
}

QWidget* CKivrelView::viewport() const
{
    return m_scrollArea->viewport();
}

// The pointer leads into the document's m_CharData, so it must not be kept across changes to that
// container; the methods here ask for it anew. It is null without a document or when m_nGlyph is
// not valid in it.
CCharData* CKivrelView::ShownRecord() const
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return nullptr;
    return &doc->m_CharData[size_t(m_nGlyph)];
}

// ---- Showing, zoom and scrolling ----

void CKivrelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !GetParentFrame())
        return;
    // From here on the view keeps its own glyph number; a later change of the document's current
    // glyph shows only through ShowCurrentGlyph or ShowGlyph.
    m_nGlyph = doc->m_CurrentGlyph;
    const bool hasOs2 = doc->FindTable(SfntTag::OS2) != nullptr;
    // The limits and the canvas must be in place before FitGlyphToWindow, which hands both to
    // FitGlyph.
    m_zoomLimits.unitsPerEm = doc->m_head.unitsPerEm;
    PlaceCanvas(m_geom, doc->m_head.unitsPerEm, hasOs2 ? doc->m_OS2.sTypoAscender : doc->m_hhea.ascender);
    FitGlyphToWindow();
    UpdateGlyphCaption();
    UpdateToolCursor();
    if (CGlyphFrameLink* frame = GetFrameLink())
        frame->PushViewHistory(m_nGlyph);
}

void CKivrelView::ShowCurrentGlyph()
{
    if (CKivrelDoc* doc = GetKivrelDoc())
        ShowGlyph(doc->m_CurrentGlyph);
}

// Zoom and scroll position stay as they are. The number is stored unchecked: for an invalid one
// ShownRecord gives null and the caption keeps its old text.
void CKivrelView::ShowGlyph(int glyph)
{
    m_nGlyph = glyph;
    UpdateGlyphCaption();
    UpdateToolCursor();
    viewport()->update();
}

void CKivrelView::RefreshGlyphView()
{
    viewport()->update();
    RefreshPointTable();
}

void CKivrelView::ActivateFrame()
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame)
        return;
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
}

QSize CKivrelView::UsableClientSize() const
{
    QSize size = viewport()->size();
    if (m_Display.scale)
        size -= m_RulerSize;
    // A viewport narrower than the ruler would give a negative size: 15 - 20 = -5 becomes 0.
    // FitGlyphToWindow then sees an empty size and leaves the zoom alone.
    return size.expandedTo(QSize(0, 0));
}

int CKivrelView::MappingTop() const
{
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!doc)
        return 0;
    if (!doc->FindTable(SfntTag::OS2))
        return doc->m_hhea.ascender;
    // Takes the higher of the two tops: 880 and 950 give 950. Comparing as int keeps a negative
    // sTypoAscender from turning into a large unsigned number.
    return std::max<int>(doc->m_OS2.sTypoAscender, doc->m_OS2.usWinAscent);
}

QPoint CKivrelView::ViewportOrigin() const
{
    // The leading :: picks the free function, since the bare name would find this method.
    return ::ViewportOrigin(m_geom, MappingTop(), m_Display.scale ? m_RulerSize : QSize(0, 0));
}

QPoint CKivrelView::GlyphToClient(int x, int y) const
{
    // Font y grows upwards and client y downwards, hence the minus. With the origin at (100, 400)
    // and zoom 0.5, the point (200, 300) lands at (200, 250).
    const QPoint origin = ViewportOrigin();
    return {origin.x() + NearOr(x * m_geom.zoom, 0), origin.y() - NearOr(y * m_geom.zoom, 0)};
}

// Uses the document unchecked, so the caller must have made sure of it, as FitGlyphToWindow does.
FitExtents CKivrelView::GlyphFitExtents() const
{
    const CKivrelDoc* doc = GetKivrelDoc();
    FitExtents extents;
    extents.advance = doc->GetAdvanceWidth(uint16_t(m_nGlyph));
    if (doc->FindTable(SfntTag::OS2)) {
        const Os2Table& os2 = doc->m_OS2;
        extents.top = std::max<int>(uint16_t(os2.sTypoAscender), os2.usWinAscent);
        // The result lies at or below the baseline whichever sign the table stores: a typographic
        // descender of -120 and a usWinDescent of 200 give -200.
        extents.bottom = -std::max<int>(std::abs(int(os2.sTypoDescender)), os2.usWinDescent);
    } else {
        extents.top = uint16_t(doc->m_hhea.ascender);
        extents.bottom = -std::abs(int(doc->m_hhea.descender));
    }
    return extents;
}

void CKivrelView::FitGlyphToWindow()
{
    CKivrelDoc* doc = GetKivrelDoc();
    // An empty glyph list stops the fit except in Type 1 mode. The size test covers a window that
    // is not laid out yet or is hidden behind its rulers.
    if (!doc || (doc->m_CharData.empty() && !doc->m_bType1Mode) || UsableClientSize().isEmpty())
        return;
    FitGlyph(m_geom, GlyphFitExtents(), UsableClientSize(), m_zoomLimits);
    ApplyScrollBars();
    viewport()->update();
}

// The limits are passed along, so the zoom reached may differ from the one asked for; read
// m_geom.zoom afterwards, as OnMouseWheel does.
void CKivrelView::SetZoom(double zoom, bool keepCentre, int x, int y)
{
    SetViewZoom(m_geom, zoom, keepCentre, QPoint(x, y), UsableClientSize(), m_zoomLimits);
    ApplyScrollBars();
    viewport()->update();
}

void CKivrelView::TrimZoomHistory(double zoom)
{
    ::TrimZoomHistory(m_ZoomHistory, zoom);
}

void CKivrelView::SetScrollGeometry(int x, int y)
{
    ::SetScrollGeometry(m_geom, x, y, UsableClientSize());
    ApplyScrollBars();
}

// Moves the bar but does not repaint: the valueChanged handler returns early while ApplyScrollBars
// runs, so the caller has to update the viewport, as OnMouseWheel does.
void CKivrelView::SetHScrollPos(int position)
{
    m_geom.scrollX = std::clamp(position, 0, MaxScrollX(m_geom));
    ApplyScrollBars();
}

void CKivrelView::SetVScrollPos(int position)
{
    m_geom.scrollY = std::clamp(position, 0, MaxScrollY(m_geom));
    ApplyScrollBars();
}

void CKivrelView::ApplyScrollBars()
{
    // A bar that appears or goes resizes the viewport at once, and the view
    // may refit inside this call: each value is read when it is set, and the
    // bars' interim values are not taken for positions.
    const bool outer = !m_bApplyingBars;
    // A bar that comes or goes leads through OnSize back into this method. Only the outermost call
    // clears the flag; if an inner one did, the rest of the outer call would write interim values
    // into m_geom.
    m_bApplyingBars = true;
    QScrollBar* horizontal = m_scrollArea->horizontalScrollBar();
    horizontal->setRange(0, m_geom.pageX > 0 ? MaxScrollX(m_geom) : 0);
    horizontal->setPageStep(std::max(1, m_geom.pageX));
    // A twentieth of the page: 800 pixels give 40. Below 20 the division gives 0, which is raised
    // to 1 so that the arrows still move.
    horizontal->setSingleStep(std::max(1, m_geom.pageX / 20));
    QScrollBar* vertical = m_scrollArea->verticalScrollBar();
    vertical->setRange(0, m_geom.pageY > 0 ? MaxScrollY(m_geom) : 0);
    vertical->setPageStep(std::max(1, m_geom.pageY));
    vertical->setSingleStep(std::max(1, m_geom.pageY / 20));
    // The values come after the ranges because a bar holds its value within its range: with an old
    // range of 0..100, a position of 250 would be cut to 100.
    horizontal->setValue(m_geom.scrollX);
    vertical->setValue(m_geom.scrollY);
    if (!outer)
        return;
    m_bApplyingBars = false;
    // Every zoom passes here, also one no input made (the window fitted
    // after the window manager or another copy resized it): the zoom box,
    // the sliders and 拡大/縮小 at their limits follow it.
    if (m_geom.zoom != m_zoomAnnounced) {
        // Stored before the request, so that a further call at the same zoom does not ask again.
        m_zoomAnnounced = m_geom.zoom;
        RequestCommandStateUpdate();
    }
}

// Replaces the bar's own step with the view's. The position set here reaches m_geom through the
// valueChanged handler. Dragging is not in the table, so a dragged bar keeps the position the user
// gave it.
void CKivrelView::OnScrollAction(Qt::Orientation orientation, int action)
{
    static const std::pair<int, ScrollAction> kActions[] = {
        {QAbstractSlider::SliderSingleStepSub, ScrollAction::LineUp},
        {QAbstractSlider::SliderSingleStepAdd, ScrollAction::LineDown},
        {QAbstractSlider::SliderPageStepSub, ScrollAction::PageUp},
        {QAbstractSlider::SliderPageStepAdd, ScrollAction::PageDown},
        {QAbstractSlider::SliderToMinimum, ScrollAction::Top},
        {QAbstractSlider::SliderToMaximum, ScrollAction::Bottom},
    };
    const bool horizontal = orientation == Qt::Horizontal;
    QScrollBar* bar = horizontal ? m_scrollArea->horizontalScrollBar() : m_scrollArea->verticalScrollBar();
    for (const auto& [sliderAction, scrollAction] : kActions) {
        if (sliderAction != action)
            continue;
        const int page = horizontal ? m_geom.pageX : m_geom.pageY;
        const int maximum = horizontal ? MaxScrollX(m_geom) : MaxScrollY(m_geom);
        // The bar applies this position instead of its own step.
        bar->setSliderPosition(ScrollActionTarget(scrollAction, bar->value(), page, maximum));
    }
}

void CKivrelView::OnSize(QSize size)
{
    if (!size.isEmpty() && size != m_BackBuffer.size()) {
        // Both images are made before either member changes, so the two buffers keep one common
        // size. If one cannot be allocated, the old pair stays and a message is shown.
        QImage back(size, QImage::Format_RGB32);
        QImage feedback(size, QImage::Format_RGB32);
        if (back.isNull() || feedback.isNull()) {
            KvMessageBoxId(kBuffersFailedOnSize, MB_OK);
        } else {
            m_BackBuffer = std::move(back);
            m_FeedbackImage = std::move(feedback);
        }
    }
    ::SetScrollGeometry(m_geom, m_geom.scrollX, m_geom.scrollY, size);
    ApplyScrollBars();
    // In fit mode the zoom follows the window. The fit sets the bars again, which may bring a
    // nested call of this method.
    if (m_bFitToWindow)
        FitGlyphToWindow();
}

void CKivrelView::OnMouseWheel(QWheelEvent* event)
{
    event->accept();
    const int vertical = event->angleDelta().y();
    // Qt counts a turn to the right as negative; the view's arithmetic the other way.
    const int horizontal = -event->angleDelta().x();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (vertical == 0 && horizontal == 0)
            return;
        // A vertical turn decides alone; without one, a turn to the left, negative after the sign
        // change above, zooms in.
        const bool zoomIn = vertical != 0 ? vertical > 0 : horizontal < 0;
        const double previous = m_geom.zoom;
        // WheelZoomPercent answers in percent, so 150 becomes a zoom of 1.5.
        SetZoom(WheelZoomPercent(m_geom.zoom, zoomIn) / 100.0, true, 0, 0);
        // Compares the zoom actually reached: at the lower limit nothing shrinks and the history
        // is left alone.
        if (m_geom.zoom < previous)
            TrimZoomHistory(m_geom.zoom);
        // Otherwise the next resize would fit the glyph again and undo the zoom the user chose.
        m_bFitToWindow = false;
        return;
    }
    if (vertical != 0) {
        const int step = WheelScrollStep(m_geom.pageY, vertical);
        // Turning towards the user is negative and moves down the page. From scrollY 100 with a
        // step of 40, that gives 140 and the other way 60; from 20 the way up stops at 0.
        const int target = std::clamp(m_geom.scrollY + (vertical < 0 ? step : -step), 0, MaxScrollY(m_geom));
        if (target != m_geom.scrollY)
            SetVScrollPos(target), viewport()->update();
    }
    if (horizontal != 0) {
        const int step = WheelScrollStep(m_geom.pageX, horizontal);
        // The signs are the reverse of the vertical case, because a turn to the right is positive
        // here and increases scrollX.
        const int target = std::clamp(m_geom.scrollX + (horizontal > 0 ? step : -step), 0, MaxScrollX(m_geom));
        if (target != m_geom.scrollX)
            SetHScrollPos(target), viewport()->update();
    }
}

// ---- Painting ----

void CKivrelView::PaintViewport(const QRect& area)
{
    // Catches a paint whose buffers do not match the viewport, for instance after a failed
    // allocation, and tries once more to make them.
    if (m_BackBuffer.size() != viewport()->size())
        OnSize(viewport()->size());
    if (m_BackBuffer.isNull())
        return;
    {
        // The braces end each painter before its image serves as the source of the next step.
        QPainter back(&m_BackBuffer);
        // OnDraw may draw the whole picture; the clip limits the change to the area that needs
        // repainting.
        back.setClipRect(area);
        back.fillRect(area, Qt::white);
        OnDraw(back);
    }
    // The drag feedback goes on a copy of the finished picture, so that its
    // inverting raster operations work on image pixels and the picture itself
    // stays clean for the next move.
    {
        QPainter overlay(&m_FeedbackImage);
        overlay.setClipRect(area);
        overlay.drawImage(area, m_BackBuffer, area);
        DrawMouseFeedback(overlay);
    }
    QPainter screen(viewport());
    screen.drawImage(area, m_FeedbackImage, area);
}

// No palette is set: the argument is ignored, a repaint is requested and the answer is false.
bool CKivrelView::RealizeWallpaperPalette(bool)
{
    viewport()->update();
    return false;
}

// ---- Cursors ----

bool CKivrelView::UpdateToolCursor()
{
    const CCharData* record = ShownRecord();
    // Without a shown glyph the Select tool stands in. When ToolCursorId gives no id, the present
    // cursor stays and the caller gets false.
    const std::optional<int> id = ToolCursorId(record ? record->m_Edit->m_Tool : GlyphTool::Select, m_nHoverCursor);
    if (!id)
        return false;
    SetViewCursor(*id);
    return true;
}

// Brings the cursor and the frame's prompt into line with the tool held in the glyph's record;
// without a record both stay as they are.
void CKivrelView::ShowRestoredTool()
{
    const CCharData* record = ShownRecord();
    if (!record)
        return;
    UpdateToolCursor();
    if (CGlyphFrameLink* link = GetFrameLink())
        link->ShowToolPrompt(record->m_Edit->m_Tool);
}

void CKivrelView::SetViewCursor(int id)
{
    // The same id is skipped only while the viewport still has a cursor of its own; after an
    // unsetCursor it has to be set again.
    if (id == m_nLoadedCursor && viewport()->testAttribute(Qt::WA_SetCursor))
        return;
    viewport()->setCursor(LoadViewCursor(id));
    m_nLoadedCursor = id;
}

// ---- Caption and guide lines ----

void CKivrelView::UpdateGlyphCaption()
{
    const CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return;
    const GlyphCaptionTexts texts = MakeGlyphCaption(*doc, m_nGlyph);
    if (CMDIChildWnd* frame = GetParentFrame())
        SetWindowTextIfChanged(frame, texts.caption);
    if (CGlyphFrameLink* link = GetFrameLink())
        link->SetCodeBarTexts(texts);
}

void CKivrelView::ShowCursorPosition(int x, int y)
{
    KvDocumentShell().SetStatusPaneTexts(QStringLiteral("X=%1").arg(x), QStringLiteral("Y=%1").arg(y));
}

int CKivrelView::ReadGuideLineFile(QIODevice& file, bool report)
{
    return ::ReadGuideLineFile(file, m_GuideLines, report);
}

int CKivrelView::WriteGuideLineFile(QIODevice& file) const
{
    return ::WriteGuideLineFile(file, m_GuideLines);
}

// ---- Selection ----

void CKivrelView::ClearPointSelection()
{
    // Removes only the Selected bit and leaves the other flags. Nothing is recalculated or
    // repainted, so the caller has to follow with UpdatePointSelection and an update.
    if (CCharData* record = ShownRecord())
        for (CGlyphPoint& point : record->m_Outline)
            point.flags &= ~PointFlag::Selected;
}

void CKivrelView::UpdatePointSelection(bool resetCenter)
{
    if (CCharData* record = ShownRecord())
        UpdateSelection(*record, resetCenter ? 1 : 0);
}

bool CKivrelView::HasSelectedPoint() const
{
    const CCharData* record = ShownRecord();
    if (!record)
        return false;
    return std::any_of(record->m_Outline.begin(), record->m_Outline.end(),
                       [](const CGlyphPoint& point) { return (point.flags & PointFlag::Selected) != 0; });
}

void CKivrelView::CycleSelection(bool backwards)
{
    CCharData* record = ShownRecord();
    if (!record)
        return;
    const SelectionCycleResult result = ::CycleSelection(record->m_Outline, backwards);
    if (result == SelectionCycleResult::Unchanged)
        return;
    // Only a change of contour goes through UpdateSelection, with the centre reset; other changes
    // just need the repaint and the table refresh below.
    if (result == SelectionCycleResult::Contour)
        UpdateSelection(*record, 1);
    viewport()->update();
    RefreshPointTable();
}

// Closing step after the outline has been changed. A valid glyph must be shown, because the record
// and the document are used unchecked.
void CKivrelView::FinishOutlineEdit()
{
    CCharData* record = ShownRecord();
    CalcSelectionRect(*record);
    record->m_bModified = 1;
    GetKivrelDoc()->SetModifiedFlag(true);
    // Comes after the selection rectangle and the modified marks, so that the undo step is saved
    // from the finished state.
    GetKivrelDoc()->SaveUndo(m_nGlyph);
    viewport()->update();
    RefreshPointTable();
}
