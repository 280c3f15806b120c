/*
 * Keeps the page of preview frames in step with the edited glyph and turns mouse and keyboard
 * input into operations on m_page. Measuring goes through DocumentPreviewMetrics, whose caches
 * hold until UpdateCurrentChar or FontsChanged empties them. A left drag runs from press through
 * move to release, sharing m_ptDown, m_rcDrag and m_bDragging; the frames change only at release.
 * In mode 0 the drag works on the hit frame, in other modes it sets out a new one. Changes to the
 * frames reach the screen through update calls and paintEvent, while Changed tells the commands to
 * refresh.
 */
#include "sysfonts/GlyphPreviewView.h"

#include "sysfonts/GlyphPreviewPropertyDlg.h"
#include "sysfonts/PreviewFramePainter.h"

#include "model/DocumentCids.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "geometry/CurveMath.h"
#include "platform/DocumentShell.h"
#include "platform/InstalledFonts.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The cursor of a hit-test id.
Qt::CursorShape CursorShape(int id)
{
    switch (id) {
    case kCursorSizeNWSE: return Qt::SizeFDiagCursor;
    case kCursorSizeNESW: return Qt::SizeBDiagCursor;
    case kCursorSizeWE: return Qt::SizeHorCursor;
    case kCursorSizeNS: return Qt::SizeVerCursor;
    case kCursorSizeAll: return Qt::SizeAllCursor;
    case kCursorArrow: return Qt::ArrowCursor;
    default: return Qt::CrossCursor; // adding a frame
    }
}

// Has to differ from the ids CursorShape lists, so that it falls to the default there and shows
// the cross.
constexpr int kAddCursor = 148;

} // namespace

// The document returns the advance and fills cross, ascent and descent in place. The em it reports
// is dropped; FaceCharUnits takes its em from the installed font instead.
PreviewCharMetrics DocumentPreviewMetrics::Ask(const QString& face, bool vertical, int charSet,
                                               const GlyphPreviewChar& ch, double pointSize) const
{
    PreviewCharMetrics m;
    int em = 0;
    m.advance = m_doc->GetScaledGlyphMetrics(face, vertical, charSet, ch.nCode, ch.nGlyph, pointSize, 100, em, m.cross,
                                             m.ascent, m.descent);
    return m;
}

// Asks at the point size where the answers come out as font units: an em of 1000 gives 7.2 points,
// a tenth of an inch, so the em measures 1000 ten-thousandths. The em is read once for a face,
// with whichever character is asked first, and then serves all its other characters.
PreviewCharMetrics DocumentPreviewMetrics::FaceCharUnits(const QString& face, int charSet, uint32_t code, int& em) const
{
    auto knownEm = m_faceEms.constFind(face);
    if (knownEm == m_faceEms.constEnd()) {
        InstalledCharMetrics font;
        GetInstalledFontCharMetrics(face, code, 100, font);
        knownEm = m_faceEms.insert(face, font.emSize);
    }
    em = *knownEm;
    auto& chars = m_faceChars[face];
    if (const auto found = chars.constFind(code); found != chars.constEnd())
        return *found;
    // At this size a ten-thousandth of an inch is one font unit.
    const PreviewCharMetrics units = Ask(face, false, charSet, {code, 0, 0}, 72.0 * em / 10000.0);
    chars.insert(code, units);
    return units;
}

// Takes one of two ways. A character with a code is measured once in font units and scaled to each
// size; one with only a glyph number is asked from the document at the exact size and direction,
// and that answer is kept.
PreviewCharMetrics DocumentPreviewMetrics::Metrics(const QString& face, bool vertical, int charSet,
                                                   const GlyphPreviewChar& ch, int pointSize) const
{
    if (ch.nCode != 0) {
        // An installed face answers for a code whatever the direction.
        int em = 0;
        const PreviewCharMetrics units = FaceCharUnits(face, charSet, ch.nCode, em);
        // Keeps the division below from an em of zero; such a face gets empty metrics.
        if (em <= 0)
            return {};
        // Font units to ten-thousandths of an inch: 500 units of a 1000 em at 36 points give 0.5 *
        // 36 / 72 * 10000 = 2500.
        auto scale = [em, pointSize](int v) { return RoundToFontUnit(double(v) / em * pointSize / 72.0 * 10000.0); };
        return {scale(units.advance), scale(units.cross), scale(units.ascent), scale(units.descent)};
    }
    // Packs the glyph from bit 20 up, the size in bits 2 to 17 and the direction in bit 0, so the
    // parts can't overlap. Glyph 5 at 72 points, vertical, gives 5242880 + 288 + 1 = 5243169.
    const quint64 key = (quint64(ch.nGlyph) << 20) | (quint64(pointSize & 0xFFFF) << 2) | quint64(vertical);
    auto& known = m_ownGlyphs[face];
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    PreviewCharMetrics m = Ask(face, vertical, charSet, ch, pointSize);
    // A glyph narrower than the em is drawn turned in a vertical column: the
    // column takes the line's height, as it does for a character given by
    // its code, so that the turned glyph is neither cut nor narrows the frame.
    if (vertical)
        m.cross = std::max(m.cross, m.ascent + m.descent);
    // Stored after the widening, so a later hit returns the same cross as the first call.
    known.insert(key, m);
    return m;
}

// The renderer's callbacks hold the plain document pointer, so the document has to stay alive as
// long as the renderer may call them.
CGlyphPreviewView::CGlyphPreviewView(CKivrelDoc* doc, QWidget* parent)
    : QWidget(parent), m_pDoc(doc), m_metrics(doc)
{
    QString folder;
    GetUserDataFolder(folder);
    m_strDefaultFile = folder + QStringLiteral("/Data/prevdefault.prev");
    setAcceptDrops(true);
    // Without tracking, moves arrive only while a button is down, and the cursor could not follow
    // the frame under it.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AddMenuCommands();
    // False means the glyph has no character to offer: it is out of the 16-bit range, not valid in
    // the document, or has no code. The range is tested before the number is narrowed to int.
    m_renderer.SetGlyphCharacter([doc](uint32_t glyph, uint32_t& code, uint32_t& selector) {
        if (!doc || glyph > 0xFFFF || !doc->IsValidGlyph(int(glyph)))
            return false;
        doc->GetGlyphUnicodeAndSelector(glyph, code, selector);
        return code != 0;
    });
    // Reads the collection and CIDs from the document at each call instead of holding a copy from
    // construction.
    m_renderer.SetFontCids([doc] {
        return doc ? PreviewFontCids{DocumentCollection(*doc), DocumentGlyphCids(*doc)} : PreviewFontCids{};
    });
}

CGlyphPreviewView::~CGlyphPreviewView() = default;

// A default file that is missing or fails to load leads to the built-in frames, without a message.
// With no glyph being edited, the sizes frames take an empty character, while the characters
// frames start with no characters at all.
void CGlyphPreviewView::StartPage()
{
    m_page.SetClientSize(size());
    if (QFileInfo::exists(m_strDefaultFile) && LoadLayoutFile(m_strDefaultFile, false))
        return;
    const std::optional<GlyphPreviewChar> ch = CurrentChar();
    const GlyphPreviewChar shown = ch.value_or(GlyphPreviewChar{});
    using D = CScreenDpi;
    AddSizesFrame(false, D::ScaleX(192), D::ScaleY(8), shown, false);
    AddSizesFrame(true, D::ScaleX(8), D::ScaleY(8), shown, false);
    AddCharsFrame(false, QRect(D::ScaleX(192), D::ScaleY(200), D::ScaleX(396), D::ScaleY(490)), 72, ch, false);
    AddCharsFrame(true, QRect(D::ScaleX(600), D::ScaleY(200), D::ScaleX(264), D::ScaleY(490)), 72, ch, false);
}

// Gaiji mode comes before the document's own names. The Japanese full name is used only for a
// Japanese font kind and when it is filled in; otherwise the English one is returned.
QString CGlyphPreviewView::GetDocumentFaceName() const
{
    if (CKivrelDoc::IsGaijiModeActive())
        return KvDocumentShell().state.gaijiFaceName;
    const FontNameStrings& names = m_pDoc->m_Names;
    if (IsJapaneseFontKind(m_pDoc->m_FontKind) && !names.fullName.japanese.isEmpty())
        return names.fullName.japanese;
    return names.fullName.english;
}

// Empty when no edit view is active. A glyph whose code is 0 is later measured by its glyph number
// in Metrics.
std::optional<GlyphPreviewChar> CGlyphPreviewView::CurrentChar() const
{
    const CGlyphViewLink* view = m_pDoc->GetActiveEditView();
    if (!view)
        return std::nullopt;
    GlyphPreviewChar ch;
    ch.nGlyph = static_cast<uint16_t>(view->GetShownGlyph());
    m_pDoc->GetGlyphUnicodeAndSelector(ch.nGlyph, ch.nCode, ch.nSelector);
    return ch;
}

void CGlyphPreviewView::TakeEditedFont(CGlyphPreviewWaku& frame) const
{
    frame.SetEditedFont(GetDocumentFaceName(), m_pDoc->m_FontKind);
}

void CGlyphPreviewView::AddSizesFrame(bool vertical, int x, int y, const GlyphPreviewChar& ch, bool selected)
{
    auto frame = std::make_unique<CPreview1CodeMultiSizeWaku>();
    frame->m_bVertical = vertical;
    frame->m_nX = x;
    frame->m_nY = y;
    frame->m_arrSizes = CPreview1CodeMultiSizeWaku::DefaultSizes();
    frame->SetCurrentChar(ch.nCode, ch.nSelector, ch.nGlyph);
    frame->m_bSelected = selected;
    // The font, sizes and character are set before Layout, which measures the frame with them.
    TakeEditedFont(*frame);
    // Its size comes from its first layout.
    frame->Layout(m_metrics, {CScreenDpi::DpiX(), CScreenDpi::DpiY()});
    // The page owns the frame from here on, and the local pointer is empty after the move.
    m_page.Frames().push_back(std::move(frame));
}

// Unlike a sizes frame, this one takes its extent from the caller's rectangle, so no layout is
// needed before it joins the page.
void CGlyphPreviewView::AddCharsFrame(bool vertical, QRect rect, int size, const std::optional<GlyphPreviewChar>& ch,
                                      bool selected)
{
    auto frame = std::make_unique<CPreview1SizeMultiCodeWaku>();
    frame->m_bVertical = vertical;
    frame->m_nX = rect.x();
    frame->m_nY = rect.y();
    frame->m_nWidth = rect.width();
    frame->m_nHeight = rect.height();
    frame->m_nSize = static_cast<uint16_t>(size);
    if (ch)
        frame->m_arrChars.push_back(*ch);
    frame->m_bSelected = selected;
    TakeEditedFont(*frame);
    m_page.Frames().push_back(std::move(frame));
}

// Drops only the metrics kept by glyph number; those of installed faces by code stay. Without an
// active edit view the frames keep the character they show.
void CGlyphPreviewView::UpdateCurrentChar()
{
    m_metrics.ForgetDocumentGlyphs();
    if (const std::optional<GlyphPreviewChar> ch = CurrentChar())
        m_page.FollowChar(*ch);
    update();
}

// Returning to mode 0 brings back the cursor of the last hit test, so it is right even before the
// mouse moves.
void CGlyphPreviewView::SetMode(int mode)
{
    m_nMode = mode;
    SetViewCursor(mode == 0 ? m_nHitCursor : kAddCursor);
    Changed();
}

void CGlyphPreviewView::Changed()
{
    emit commandStateChanged();
}

// Measurements and rendered faces are both dropped, so that the next paint doesn't mix old and new
// fonts.
void CGlyphPreviewView::FontsChanged()
{
    m_metrics.ForgetAll();
    m_renderer.Clear();
    update();
}

void CGlyphPreviewView::SetViewCursor(int cursorId)
{
    if (cursorId == m_nCursorId)
        return;
    m_nCursorId = cursorId;
    setCursor(CursorShape(cursorId));
}

void CGlyphPreviewView::InvalidateFrame(const CGlyphPreviewWaku& frame)
{
    // Reaches 8 pixels past each side: a frame 50 by 20 repaints an area of 66 by 36.
    update(frame.Rect().adjusted(-8, -8, 8, 8));
}

// Works from the present selection and positions, so call it before clearing the selection or
// moving frames; afterwards the old places would not be repainted.
void CGlyphPreviewView::InvalidateSelected()
{
    for (int index : m_page.SelectedFrames())
        InvalidateFrame(*m_page.Frames()[index]);
}

// ---- Painting ----

void CGlyphPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool several = m_page.SelectedFrames().size() > 1;
    for (auto& frame : m_page.Frames())
        PaintFrame(painter, *frame, several);
    // Drawn after the frames so that the outline lies over them. The rectangle stays null until
    // the drag has moved.
    if (m_bDragging && !m_rcDrag.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A thin pen paints one pixel beyond the rectangle's width and height, so a 10 pixel wide
        // one would cover 11. Shrinking it keeps the outline within the area that mouseMoveEvent
        // repaints.
        painter.drawRect(m_rcDrag.adjusted(0, 0, -1, -1));
    }
}

void CGlyphPreviewView::PaintFrame(QPainter& painter, CGlyphPreviewWaku& frame, bool severalSelected)
{
    PaintPreviewFrame(painter, frame, m_metrics, m_renderer, {CScreenDpi::DpiX(), CScreenDpi::DpiY()}, severalSelected);
}

void CGlyphPreviewView::resizeEvent(QResizeEvent*)
{
    m_page.SetClientSize(size());
}

// ---- Mouse ----

void CGlyphPreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_nMode != 0)
            return;
        const PreviewHit hit = m_page.HitTest(event->position().toPoint());
        // A right press on a selected frame keeps the whole selection, so a command can apply to
        // several frames. On another frame it selects that one alone, and on empty page it clears
        // the selection.
        if (hit.frame < 0 || !m_page.Frames()[hit.frame]->m_bSelected) {
            InvalidateSelected();
            m_page.ClearSelection();
            if (hit.frame >= 0) {
                m_page.Frames()[hit.frame]->m_bSelected = true;
                InvalidateFrame(*m_page.Frames()[hit.frame]);
            }
            Changed();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The arrow keys reach keyPressEvent only while the page has the focus.
    setFocus();
    if (m_nMode == 0) {
        PressToSelect(event);
        return;
    }
    // Both points start equal, so the outline first appears when the mouse reaches another snapped
    // point.
    m_ptDown = m_ptLast = CGlyphPreviewPage::SnapPoint(event->position().toPoint());
    m_bDragging = true;
}

// Hits are tested at the exact point, but the drag starts from the snapped one. A press that hits
// no frame starts no drag.
void CGlyphPreviewView::PressToSelect(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_hit = m_page.HitTest(point);
    m_nHitCursor = m_hit.cursor;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool hitSelected = m_hit.frame >= 0 && m_page.Frames()[m_hit.frame]->m_bSelected;
    // A plain press on a frame already selected leaves the others selected, so that they can be
    // dragged together.
    if (!shift && !hitSelected && HasSelection()) {
        InvalidateSelected();
        m_page.ClearSelection();
    }
    if (m_hit.frame >= 0) {
        CGlyphPreviewWaku& frame = *m_page.Frames()[m_hit.frame];
        // Shift toggles, so this press may take away the last selected frame; mouseMoveEvent
        // therefore checks the selection as well as the drag flag.
        frame.m_bSelected = shift ? !frame.m_bSelected : true;
        m_ptDown = m_ptLast = CGlyphPreviewPage::SnapPoint(point);
        m_rcDrag = QRect();
        m_bDragging = true;
        InvalidateFrame(frame);
        // A hit inside a frame without a cursor of its own means moving it. Left as the arrow, the
        // drag would show no feedback, since mouseMoveEvent returns on that cursor.
        if (m_nHitCursor == kCursorArrow)
            m_nHitCursor = m_hit.cursor = kCursorSizeAll;
        SetViewCursor(m_nHitCursor);
    }
    Changed();
}

void CGlyphPreviewView::mouseMoveEvent(QMouseEvent* event)
{
    m_ptMouse = event->position().toPoint();
    const QPoint point = CGlyphPreviewPage::SnapPoint(m_ptMouse);
    if (m_nMode != 0) {
        SetViewCursor(kAddCursor);
        if (m_bDragging && point != m_ptLast) {
            // Repaints the old outline before m_ptLast changes, then the new one; otherwise traces
            // of the old would remain.
            update(QRect(m_ptDown, m_ptLast).normalized().adjusted(-1, -1, 1, 1));
            m_ptLast = point;
            m_rcDrag = QRect(m_ptDown, m_ptLast).normalized();
            update(m_rcDrag.adjusted(-1, -1, 1, 1));
        }
        return;
    }
    if (!m_bDragging || !HasSelection()) {
        m_nHitCursor = m_page.HitTest(point).cursor;
        SetViewCursor(m_nHitCursor);
        return;
    }
    if (m_nHitCursor == kCursorArrow)
        return;
    // Only the outline follows the mouse here; FinishDrag moves or resizes the frames at release.
    const QRect feedback = m_page.DragFeedback(m_hit, m_ptDown, point);
    if (feedback != m_rcDrag) {
        update(m_rcDrag.adjusted(-1, -1, 1, 1));
        m_rcDrag = feedback;
        update(m_rcDrag.adjusted(-1, -1, 1, 1));
    }
}

void CGlyphPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a drag begun on this page, such as after a press on empty page, changes
    // nothing.
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    const QPoint point = CGlyphPreviewPage::SnapPoint(event->position().toPoint());
    m_rcDrag = QRect();
    if (m_nMode != 0) {
        ReleaseToAddFrame(point);
        return;
    }
    m_page.FinishDrag(m_hit, m_ptDown, point);
    update();
    Changed();
}

// Modes 1 and 2 add a sizes frame, 3 and 4 a characters frame, the even ones vertical. A sizes
// frame uses only the upper left corner: a drag from (200, 50) to (120, 90) places it at (120,
// 50).
void CGlyphPreviewView::ReleaseToAddFrame(QPoint point)
{
    m_page.ClearSelection();
    const bool vertical = m_nMode == 2 || m_nMode == 4;
    const QPoint topLeft(std::min(m_ptDown.x(), point.x()), std::min(m_ptDown.y(), point.y()));
    const std::optional<GlyphPreviewChar> ch = CurrentChar();
    if (m_nMode <= 2)
        AddSizesFrame(vertical, topLeft.x(), topLeft.y(), ch.value_or(GlyphPreviewChar{}), true);
    else
        AddCharsFrame(vertical, m_page.NewFrameRect(m_ptDown, point), 72, ch, true);
    update();
    // One frame for each press of the tool: the page goes back to selecting, which also refreshes
    // the commands for the new selection.
    SetMode(0);
}

// EditProperties goes by the selection, which the first press of the double click has already set,
// not by the frame hit here.
void CGlyphPreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_nMode == 0 && event->button() == Qt::LeftButton && m_page.HitTest(event->position().toPoint()).frame >= 0)
        EditProperties();
}

void CGlyphPreviewView::keyPressEvent(QKeyEvent* event)
{
    PreviewNudge direction;
    switch (event->key()) {
    case Qt::Key_Left: direction = PreviewNudge::left; break;
    case Qt::Key_Right: direction = PreviewNudge::right; break;
    case Qt::Key_Up: direction = PreviewNudge::up; break;
    case Qt::Key_Down: direction = PreviewNudge::down; break;
    // Other keys go on to the base class, so that a parent can still handle them.
    default: QWidget::keyPressEvent(event); return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The old places are marked before Nudge changes the frames, the new ones after it.
    InvalidateSelected();
    for (int index : m_page.Nudge(direction, ctrl, shift))
        InvalidateFrame(*m_page.Frames()[index]);
}

// With nothing selected this opens the window's settings, if a handler is set; with several frames
// it does nothing. CanEditProperties follows the same rule.
void CGlyphPreviewView::EditProperties()
{
    const std::vector<int> selected = m_page.SelectedFrames();
    if (selected.empty()) {
        if (m_openSettings)
            m_openSettings();
        return;
    }
    if (selected.size() > 1)
        return;
    CGlyphPreviewWaku& frame = *m_page.Frames()[selected.front()];
    if (EditPreviewFrameProperties(frame, GetDocumentFaceName(), m_pDoc->m_FontKind, this))
        update();
}
