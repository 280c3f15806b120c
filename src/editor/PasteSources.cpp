/*
 * Puts what the clipboard offers into a glyph, trying the private outline first, then rich text,
 * then a metafile. PasteIntoGlyphView adds to the outline on show and takes a picture as a last
 * choice; PasteToGlyph replaces the outline, takes no picture and restores the old points on
 * failure. The converters build their contours apart and hand them over through AppendAsSelection,
 * which ends in an undo step. Reading the clipboard can time out, so NotAnswering is asked after
 * reads, and a paste stops there instead of trying the next format. The CanPaste functions look
 * only at the offered types.
 */
#include "editor/PasteSources.h"

#include "bitmap/ClipboardImage.h"
#include "bitmap/ImageOutlineTrace.h"
#include "editor/GlyphClipboard.h"
#include "editor/RtfCharacter.h"
#include "formats/EmfReader.h"
#include "formats/InstalledFontOutline.h"
#include "formats/LittleEndian.h"
#include "geometry/ContourDirection.h"
#include "geometry/OutlineCleanup.h"
#include "model/CharDataBounds.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include FT_FONT_FORMATS_H

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

namespace {

using namespace PointFlag;

constexpr unsigned kPasteFontInfoFailed = 61266;
constexpr unsigned kClipboardUnrecognised = 61267;
constexpr unsigned kRotateSkewToolCommand = 33176;
constexpr size_t kTracedPointLimit = 10000;
constexpr int kShiftJis = 1;

const char kPointCountWarning[] =
    "制御点の数が10,000を越えています。\nフォントとして正しく認識されない可能性があります。";
const char kDoNotShowAgain[] = "次回から表示しない";

void RunRotateToolWhenAsked(const CKivrelDoc& doc)
{
    if (doc.m_Settings.bAutoOnRetouchRotate != 0)
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->RunCommand(kRotateSkewToolCommand);
}

void RepaintCharTable()
{
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->update();
}

// The glyph and document are modified and the new state is an undo step.
void CommitGlyphEdit(CKivrelDoc& doc, int glyph)
{
    CCharData& record = doc.m_CharData[size_t(glyph)];
    CalcCharDataBounds(record);
    doc.ClearCutOutline(glyph);
    record.m_bModified = 1;
    doc.SetModifiedFlag(true);
    // Comes last, so that the undo step is taken from the finished state with its new bounds.
    doc.SaveUndo(glyph);
}

// Only the pasted points end up selected: the old ones lose the mark, the added ones all get it.
// The new points go behind the existing contours, whose order and indices stay as they were.
void AppendAsSelection(CKivrelDoc& doc, int glyph, const std::vector<CGlyphPoint>& added)
{
    CCharData& record = doc.m_CharData[size_t(glyph)];
    for (CGlyphPoint& p : record.m_Outline)
        p.flags &= ~Selected;
    for (const CGlyphPoint& p : added)
        record.m_Outline.push_back(CGlyphPoint(p.x, p.y, p.flags | Selected));
    CommitGlyphEdit(doc, glyph);
}

// The picture of the offer traced into the glyph; one that is too large or
// cannot be read is refused with a message.
bool PasteClipboardImage(CKivrelDoc& doc, int glyph, const ClipboardOffer& offer)
{
    QString error;
    const QImage picture = ReadClipboardImage(offer, error);
    if (picture.isNull()) {
        // An empty error means there is no reason to show, and the paste is refused silently.
        if (!error.isEmpty())
            KvMessageBox(error, MB_OK | MB_ICONWARNING);
        return false;
    }
    return PasteBitmapAsOutline(doc, glyph, picture);
}

// The clipboard's owner let a read time out: the paste stops, saying so.
bool ToldNotAnswering()
{
    // The result is false in each case, so callers can return it directly as the outcome of the
    // paste.
    ClipboardTypes::ShowNotAnswering();
    return false;
}

// The offer's metafile pasted, where its owner gave it.
bool PasteAnsweredMetafile(CKivrelDoc& doc, int glyph, const ClipboardOffer& offer)
{
    const QByteArray emf = offer.Bytes(kEmfMime);
    // The bytes are fetched before NotAnswering is asked, because it is this very read that may
    // time out; what it returned is then not used.
    return !offer.NotAnswering() && PasteMetafileToGlyph(doc, glyph, emf);
}

} // namespace

// A contour is open when the outline's last point lacks the end mark. An empty outline and an
// invalid glyph both give false, so callers that need a valid glyph must test that themselves.
bool HasOpenLastContour(const CKivrelDoc& doc, int glyph)
{
    if (!doc.IsValidGlyph(glyph))
        return false;
    const std::vector<CGlyphPoint>& outline = doc.m_CharData[size_t(glyph)].m_Outline;
    return !outline.empty() && !outline.back().HasFlag(ContourEnd);
}

// A glyph a paste may go into: one of the font's, not being drawn.
static bool TakesPaste(const CKivrelDoc& doc, int glyph)
{
    return glyph != 0xFFFF && doc.IsValidGlyph(glyph) && !HasOpenLastContour(doc, glyph);
}

// A picture alone is not enough here, in keeping with PasteToGlyph, which has no branch for one;
// CanPasteToGlyph adds that case.
bool CanReplaceGlyphOutline(const CKivrelDoc& doc, int glyph, const ClipboardOffer& offer)
{
    return TakesPaste(doc, glyph) && (HasPrivateOutline(offer) || offer.Has(kRtfMime) || offer.Has(kEmfMime));
}

bool CanPasteToGlyph(const CKivrelDoc& doc, int glyph, const ClipboardOffer& offer)
{
    return CanReplaceGlyphOutline(doc, glyph, offer) || (TakesPaste(doc, glyph) && HasClipboardImage(offer.types));
}

bool PasteIntoGlyphView(CKivrelDoc& doc, CGlyphViewLink& view, const ClipboardOffer& offer)
{
    // Values still being typed in the point table go into the outline first, so the paste adds to
    // what the user sees.
    view.CommitPointTable();
    const int glyph = view.GetShownGlyph();
    if (!offer.data || !doc.IsValidGlyph(glyph) || HasOpenLastContour(doc, glyph))
        return false;
    if (offer.NotAnswering())
        return ToldNotAnswering();
    bool pasted = false;
    // A private outline that cannot be used lets the next format have its turn, unless the read
    // timed out: then the branch below ends the paste.
    if (HasPrivateOutline(offer) && PastePrivateOutline(doc, offer, glyph)) {
        // PastePrivateOutline leaves the commit to its caller, whereas the other sources commit
        // through AppendAsSelection.
        CommitGlyphEdit(doc, glyph);
        pasted = true;
    } else if (offer.NotAnswering()) {
        return ToldNotAnswering();
    } else if (offer.Has(kRtfMime)) {
        // Rich text decides alone, whether it gave a character or not.
        const QByteArray rtf = offer.Bytes(kRtfMime);
        // The chain ends here even when no character came out: a metafile or picture in the same
        // offer is not tried.
        pasted = offer.NotAnswering() ? ToldNotAnswering() : PasteRtfCharacter(doc, glyph, rtf);
    } else if (offer.Has(kEmfMime) && PasteAnsweredMetafile(doc, glyph, offer)) {
        pasted = true;
    } else if (offer.NotAnswering()) {
        return ToldNotAnswering();
    } else if (HasClipboardImage(offer.types)) {
        pasted = PasteClipboardImage(doc, glyph, offer);
    }
    if (!pasted)
        return false;
    view.UpdatePointSelection(true);
    RunRotateToolWhenAsked(doc);
    view.RefreshGlyphView();
    RepaintCharTable();
    return true;
}

bool PasteToGlyph(CKivrelDoc& doc, int glyph, const ClipboardOffer& offer)
{
    if (!doc.IsValidGlyph(glyph) || HasOpenLastContour(doc, glyph) || !offer.data)
        return false;
    CCharData& record = doc.m_CharData[size_t(glyph)];
    // A glyph not yet read from the font file is loaded first, so that the outline put aside below
    // is its real one.
    if (!record.m_bOutlineLoaded && !doc.GetPathName().isEmpty())
        doc.LoadGlyph(uint16_t(glyph));
    if (!record.m_bModified)
        doc.RefreshCharMetrics(uint16_t(glyph), doc.GetAdvanceWidth(uint16_t(glyph)));
    // The history has to begin before the outline is emptied, so that it starts from the old
    // contours.
    if (!doc.HasUndoHistory(glyph))
        doc.ResetUndoHistory(glyph);
    // The sources append: they paste into an emptied outline, and the glyph
    // gets its old outline back when none of them succeeds.
    std::vector<CGlyphPoint> previous = std::move(record.m_Outline);
    // A moved-from vector is valid, but its content is not specified; clearing it makes sure the
    // sources append to nothing.
    record.m_Outline.clear();
    bool pasted = false;
    if (offer.NotAnswering()) {
        ToldNotAnswering();
    } else if (HasPrivateOutline(offer) && PastePrivateOutline(doc, offer, glyph)) {
        CommitGlyphEdit(doc, glyph);
        pasted = true;
    } else if (offer.NotAnswering()) {
        ToldNotAnswering();
    } else if (offer.Has(kRtfMime)) {
        const QByteArray rtf = offer.Bytes(kRtfMime);
        pasted = offer.NotAnswering() ? ToldNotAnswering() : PasteRtfCharacter(doc, glyph, rtf);
    } else if (offer.Has(kEmfMime)) {
        // Unlike in PasteIntoGlyphView the metafile is the last choice, so a failure goes straight
        // to putting the old outline back.
        pasted = PasteAnsweredMetafile(doc, glyph, offer);
        if (offer.NotAnswering())
            ToldNotAnswering();
    }
    if (!pasted) {
        // Also throws away anything a failed source may have left in the outline.
        record.m_Outline = std::move(previous);
        return false;
    }
    doc.UpdateAllViews(nullptr);
    // The document can have views that do not show a glyph; the cast passes over them.
    for (CView* view : doc.GetViews())
        if (auto* link = dynamic_cast<CGlyphViewLink*>(view)) {
            link->UpdatePointSelection(true);
            link->RefreshGlyphView();
        }
    return true;
}

bool PasteRtfCharacter(CKivrelDoc& doc, int glyph, const QByteArray& rtf)
{
    // The two failures have messages of their own: text that yields no character here, and a
    // character whose outline the font does not give below.
    const std::optional<RtfCharacter> character = ParseRtfCharacter(rtf);
    if (!character) {
        KvMessageBoxId(kClipboardUnrecognised);
        return false;
    }
    if (!InsertSystemFontOutline(doc, glyph, character->faceName, character->code, character->isUnicode, 0)) {
        KvMessageBoxId(kPasteFontInfoFailed);
        return false;
    }
    return true;
}

bool PasteMetafileToGlyph(CKivrelDoc& doc, int glyph, const QByteArray& emf)
{
    if (!doc.IsValidGlyph(glyph))
        return false;
    // Converted into a list of its own, so a metafile that fails leaves the glyph untouched.
    std::vector<CGlyphPoint> points;
    bool tooManyPoints = false;
    if (!ConvertEmfToOutline(BytesOf(emf), doc.m_Ascent, doc.m_Descent, doc.GetAdvanceWidth(uint16_t(glyph)),
                             points, &tooManyPoints)) {
        // Only too many points is explained to the user; other failures just return false.
        if (tooManyPoints)
            KvMessageBox(MetafileTooManyPointsMessage(), MB_ICONWARNING);
        return false;
    }
    // Smooth marks and contour directions are put in order before the points join the outline, so
    // existing contours are not touched by it.
    MarkSmoothPoints(points);
    FixContourDirections(points);
    AppendAsSelection(doc, glyph, points);
    return true;
}

void WarnTracedPointCount(size_t count)
{
    MainFrameState& state = KvDocumentShell().state;
    // The limit itself still passes: 10000 points give no warning, 10001 do. The warning does not
    // stop the paste.
    if (count <= kTracedPointLimit || state.bNoPointCountWarning)
        return;
    bool ticked = false;
    KvMessageBoxWithCheck(QString::fromUtf8(kPointCountWarning), MB_OK | MB_ICONWARNING,
                          QString::fromUtf8(kDoNotShowAgain), ticked);
    // The mark is only ever set here, so leaving the box unticked cannot undo an earlier choice.
    if (ticked)
        state.bNoPointCountWarning = true;
}

bool PasteBitmapAsOutline(CKivrelDoc& doc, int glyph, const QImage& picture)
{
    if (!doc.IsValidGlyph(glyph))
        return false;
    // The tracer gets the font's ascent, descent and em size and the glyph's own advance width, so
    // the picture is fitted to this glyph.
    ImageOutlineTarget target;
    target.ascent = doc.m_Ascent;
    target.descent = doc.m_Descent;
    target.unitsPerEm = doc.m_head.unitsPerEm;
    target.advanceWidth = doc.GetAdvanceWidth(uint16_t(glyph));
    std::vector<CGlyphPoint> traced;
    if (!TraceImageToOutline(picture, TraceSettings::Read(), target, traced))
        return false;
    WarnTracedPointCount(traced.size());
    AppendAsSelection(doc, glyph, traced);
    return true;
}

bool IsPostScriptOutlineFace(const QString& faceName)
{
    // The @ only marks the vertical form of a Windows face name; the font file is looked up under
    // the plain name.
    const QString name = faceName.startsWith(u'@') ? faceName.mid(1) : faceName;
    QString path;
    int index = 0;
    FreeTypeFace face;
    // A face that cannot be found or opened counts as not PostScript, so InsertSystemFontOutline
    // will reverse its contours.
    if (!FindInstalledFontFile(name, path, index) || !face.open(path, index))
        return false;
    const char* format = FT_Get_Font_Format(face.face());
    return format && (std::strcmp(format, "CFF") == 0 || std::strcmp(format, "Type 1") == 0 ||
                      std::strcmp(format, "CID Type 1") == 0);
}

bool InsertSystemFontOutline(CKivrelDoc& doc, int glyph, const QString& faceName, uint32_t code, bool isUnicode,
                             uint32_t selector)
{
    if (!doc.IsValidGlyph(glyph) || faceName.isEmpty())
        return false;
    // A code that is not Unicode is read as Shift-JIS and converted, since the font lookup below
    // works with Unicode.
    const uint32_t unicode = isUnicode ? code : ConvertCodeToUnicode(code, kShiftJis, doc.m_FontKind);
    // The face really used decides the direction, not the name asked for.
    const QString face = InstalledFaceForCharacter(faceName.startsWith(u'@') ? faceName.mid(1) : faceName, unicode);
    if (face.isEmpty())
        return false;
    // The @ was taken off for the lookup and is put back on the face found, so a vertical face
    // stays vertical.
    const QString usedName = faceName.startsWith(u'@') ? QStringLiteral("@") + face : face;
    std::vector<CGlyphPoint> points;
    // A character without contours, such as a space, counts as a failure too, and nothing is added
    // to the glyph.
    if (!GetSystemGlyphOutline({usedName, doc.m_head.unitsPerEm}, unicode, selector, points) || points.empty())
        return false;
    MarkSmoothPoints(points);
    // TrueType and PostScript fonts run their outer contours in opposite directions. Reversing
    // only the faces that are not PostScript gives both kinds the same direction in the glyph.
    if (!IsPostScriptOutlineFace(face))
        ReverseContourDirection(points, false);
    AppendAsSelection(doc, glyph, points);
    RunRotateToolWhenAsked(doc);
    return true;
}

void CopyActiveGlyph(CKivrelDoc& doc)
{
    if (CGlyphViewLink* view = doc.GetActiveEditView()) {
        // Commits pending table input first, so that the copy holds the latest values.
        view->CommitPointTable();
        CopyGlyphToClipboard(doc, view->GetShownGlyph());
    }
}

void PasteIntoActiveGlyph(CKivrelDoc& doc)
{
    CGlyphViewLink* view = doc.GetActiveEditView();
    if (!view)
        return;
    PasteIntoGlyphView(doc, *view, ClipboardTypes::OfferForPaste());
    // The focus goes back to the view whether or not anything was pasted.
    if (auto* widget = dynamic_cast<QWidget*>(view))
        widget->setFocus();
}

bool CanPasteIntoGlyph(const CKivrelDoc& doc, int glyph)
{
    // The offer carries types but no data, so asking whether a command is available does not read
    // the clipboard's content. Such an offer cannot be pasted: both paste functions refuse one
    // without data.
    return CanPasteToGlyph(doc, glyph, ClipboardOffer(nullptr, ClipboardTypes::ForCommandStates()));
}

bool CanPasteReplacingGlyph(const CKivrelDoc& doc, int glyph)
{
    return CanReplaceGlyphOutline(doc, glyph, ClipboardOffer(nullptr, ClipboardTypes::ForCommandStates()));
}

