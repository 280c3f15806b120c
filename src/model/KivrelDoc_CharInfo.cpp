// The character-information command: the active glyph's metrics filled into
// the sheet, and the sheet's values applied as differences from the values
// last filled or applied.

#include "model/CharDataBounds.h"
#include "model/DocumentWindows.h"
#include "model/GlyphViewLink.h"
#include "model/KerningStores.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include <algorithm>
#include <utility>

namespace {

// Fills a value set for the shown glyph from its record, bounding box and metric stores, hands it
// to the sheet and keeps a copy in m_CharInfoKept. Applying compares the pending values with that
// copy, so a field left alone is not written, and the copy moves forward with the fields that are.
// Refusals are worked out before the first write, so a refused apply leaves glyph, settings and
// copy as they were. The proportional entries are tried on a copy of the stores before the real
// ones change. The copy does not record its glyph, so a fill must come before an apply on the same
// glyph.
constexpr unsigned ID_CHAR_INFO = 32820;
constexpr unsigned ID_PROPO_METRICS_LIST = 33181;
constexpr int kIdentityOrderedFontKind = 5;
// Outline coordinates are 16-bit; moving points further than this would wrap
// them or leave the range the outline filters and the charstrings assume.
constexpr int kCoordinateLimit = 20000;

const QString kSection = QStringLiteral("Settings");
const char kLeftBearingRange[] = "レフトサイドベアリングは%1～%2の範囲で設定してください。";
const char kBearingOfUndecodedGlyph[] =
    "次の文字のデータは読み込めないため、輪郭を動かせません。サイドベアリングはファイルにあるまま残ります。\n%1";

int ReadFlag(const char* name)
{
    uint32_t value = 0;
    // Whatever nonzero number is stored, the fill carries 1, so a later comparison with the
    // sheet's flag sees a plain 0 or 1.
    ReadSettingDword(kSection, QString::fromLatin1(name), value);
    return value != 0 ? 1 : 0;
}

// The message when shifting every point by the bearing's change would leave
// the coordinate range; empty when the shift fits.
QString CheckBearingShift(const std::vector<CGlyphPoint>& outline, int keptBearing, int newBearing)
{
    // Without points nothing can leave the range, so a glyph with an empty outline takes any
    // bearing here. An unchanged bearing passes even when the outline already lies outside the
    // limits.
    if (outline.empty() || newBearing == keptBearing)
        return {};
    int minX = outline.front().x;
    int maxX = minX;
    for (const CGlyphPoint& p : outline) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
    }
    const int delta = newBearing - keptBearing;
    if (minX + delta >= -kCoordinateLimit && maxX + delta <= kCoordinateLimit)
        return {};
    // The limits are turned from coordinates into bearings, since that is what the user types.
    // With a kept bearing of 50 and points from 50 to 950, lowest is 50 + (-20000 - 50) = -20000
    // and highest is 50 + (20000 - 950) = 19100. The points' own extremes are used because the
    // kept bearing need not equal the smallest x among them.
    const int lowest = keptBearing + (-kCoordinateLimit - minX);
    const int highest = keptBearing + (kCoordinateLimit - maxX);
    return QString::fromUtf8(kLeftBearingRange).arg(lowest).arg(highest);
}

} // namespace

void CKivrelDoc::AddCharInfoCommands()
{
    OnCommand(ID_CHAR_INFO, [this] { OnCharInfo(); });
    // A gaiji font has no character information to set.
    OnUpdateCommandUI(ID_CHAR_INFO, [](CCmdUI* cmdUI) { cmdUI->Enable(!KvDocumentShell().state.bGaijiMode); });
    // The proportional-metrics list works on copies of both stores.
    OnCommand(ID_PROPO_METRICS_LIST, [this] { KvDocumentWindows().RunPropoMetricsList(*this, m_palt, m_vpal); });
    OnUpdateCommandUI(ID_PROPO_METRICS_LIST,
                      [this](CCmdUI* cmdUI) { cmdUI->Enable(!m_palt.empty() || !m_vpal.empty()); });
}

// The glyph must be valid: it indexes m_CharData unchecked, and OnCharInfo tests it first.
CharInfoFill CKivrelDoc::MakeCharInfoFill(uint16_t glyph) const
{
    CharInfoFill fill;
    CharInfoValues& v = fill.values;
    const CCharData& record = m_CharData[glyph];
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    GetGlyphBBox(glyph, xMin, yMin, xMax, yMax);

    v.advance = GetAdvanceWidth(glyph);
    v.leftSideBearing = xMin;
    // Measured from the right edge of the box to the advance: an advance of 1000 with xMax 950
    // gives 50, and an outline reaching past the advance gives a negative bearing.
    fill.rightSideBearing = v.advance - xMax;
    fill.fixedWidth = (record.m_Flags & CharFlag::FixedWidth) != 0;
    fill.paltAllowed = CanHavePalt(glyph);
    GPOS_palt palt;
    if (GetPalt(glyph, palt)) {
        v.palt = 1;
        v.paltPlacement = palt.placement;
        v.paltAdvance = palt.advance;
    }
    v.setWidthBySideBearing = ReadFlag("bSetWidthBySideBearing");

    // ApplyCharInfoMetrics uses the same condition to decide whether a height is written back.
    // Keep the two alike, or a bottom line derived here from the em could be stored as the glyph's
    // own height.
    const bool freeHeight = m_FontKind == kIdentityOrderedFontKind || IsVerticalProportionalGlyph(glyph);
    fill.emHeight = m_head.unitsPerEm;
    v.topLine = record.m_bMetricsRefreshed ? record.m_VertOriginY : GetVertOriginY(glyph);
    // With a top line of 880 and a height of 1000 the bottom line is -120. For a glyph without a
    // free height the em stands in for the height.
    v.bottomLine = v.topLine - (freeHeight ? int(GetAdvanceHeight(glyph)) : int(m_head.unitsPerEm));
    fill.yMax = yMax;
    fill.yMin = yMin;
    fill.verticalReadOnly = m_vmtx.vMetrics.empty();
    fill.freeHeight = freeHeight;
    fill.topLineLock = m_FontKind == kIdentityOrderedFontKind || !HasVertOriginY(glyph);
    fill.vpalAllowed = CanHaveVpal(glyph);
    GPOS_vpal vpal;
    if (GetVpal(glyph, vpal)) {
        v.vpal = 1;
        v.vpalPlacement = vpal.placement;
        v.vpalAdvance = vpal.advance;
    }
    v.setHeightBySideBearing = ReadFlag("bSetHeightBySideBearing");
    fill.startOnVertical = (record.m_Flags & CharFlag::VerticalForm) != 0 &&
                           (record.m_Flags & CharFlag::HasVerticalForm) == 0;
    fill.hasVerticalPage = m_FontKind != 1 && m_FontKind != 2;
    if (const UndecodedCharString* kept = KeptUndecodedCharString(glyph)) {
        // Shown empty, it is drawn as the file holds it: the bearings are the
        // file's, and the page measures its top side bearing from its top.
        fill.outlineUnknown = true;
        // Replaces the bounding-box value set above, so it has to come after it. As this becomes
        // the kept bearing, ApplyCharInfoValues refuses any other bearing for such a glyph.
        v.leftSideBearing = kept->leftSideBearing;
        fill.rightSideBearing = 0;
        fill.yMax = kept->top;
        fill.yMin = 0;
    }
    return fill;
}

void CKivrelDoc::OnCharInfo()
{
    // Repeats the test of the command's update handler, so the rule does not rest on the menu
    // state alone.
    if (KvDocumentShell().state.bGaijiMode)
        return;
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return;
    const auto glyph = uint16_t(view->GetShownGlyph());
    ClearCutOutline(glyph);
    view->RefreshGlyphView();
    // A font whose GPOS holds more than a save can write says so once.
    if (!m_bToldGposOverCapacity && (CanHavePalt(glyph) || CanHaveVpal(glyph))) {
        if (const QString notice = GposOverCapacityNotice(); !notice.isEmpty()) {
            // Set once there is a notice to show; while the notice is empty, a later opening asks
            // again.
            m_bToldGposOverCapacity = true;
            KvMessageBox(notice, MB_OK | MB_ICONWARNING);
        }
    }
    if (CanHavePalt(glyph) || CanHaveVpal(glyph))
        TellGposDamageOnce();
    const CharInfoFill fill = MakeCharInfoFill(glyph);
    // The baseline for the differences has to be in place before the sheet runs, because applying
    // compares against it.
    m_CharInfoKept = fill.values;
    m_CharInfoLeftOut = GposLeftOutNotice();
    // Values still pending from an earlier sheet would otherwise be applied to this glyph.
    m_PendingCharInfo.reset();
    KvDocumentWindows().RunCharInfoSheet(*this, fill);
}

void CKivrelDoc::ApplyCharInfoSheet()
{
    if (!m_PendingCharInfo)
        return;
    const CharInfoValues values = *m_PendingCharInfo;
    // Taken out before anything is applied or shown, so a second call finds nothing and the same
    // values are not applied twice. If no valid glyph is shown, they are dropped.
    m_PendingCharInfo.reset();
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return;
    const CharInfoApplyResult result = ApplyCharInfoValues(uint16_t(view->GetShownGlyph()), values);
    if (!result.refusal.isEmpty())
        KvMessageBox(result.refusal, MB_OK | MB_ICONWARNING);
    if (result.proportionalChanged)
        m_CharInfoLeftOut.TellOnce(*this);
}

CharInfoApplyResult CKivrelDoc::ApplyCharInfoValues(uint16_t glyph, const CharInfoValues& v)
{
    CharInfoApplyResult result;
    if (!IsValidGlyph(glyph))
        return result;
    CCharData& record = m_CharData[glyph];
    CharInfoValues& kept = m_CharInfoKept;
    if (KeptUndecodedCharString(glyph) && v.leftSideBearing != kept.leftSideBearing) {
        result.refusal = QString::fromUtf8(kBearingOfUndecodedGlyph).arg(GlyphLabel(glyph));
        return result;
    }
    // The bearing is checked first and the GPOS capacity is asked only when it fits, so the user
    // gets one message at a time.
    result.refusal = CheckBearingShift(record.m_Outline, kept.leftSideBearing, v.leftSideBearing);
    if (result.refusal.isEmpty())
        result.refusal = CharInfoCapacityRefusal(glyph, v);
    if (!result.refusal.isEmpty())
        return result;
    // The undo step after the change needs the state before it to go back to.
    if (!HasUndoHistory(glyph))
        ResetUndoHistory(glyph);

    bool changed = ApplyCharInfoMetrics(glyph, v);
    // The two side-bearing flags are user settings, not glyph data: they are saved at once but do
    // not count as a change to the glyph.
    if (v.setWidthBySideBearing != kept.setWidthBySideBearing) {
        kept.setWidthBySideBearing = v.setWidthBySideBearing;
        WriteSettingDword(kSection, QStringLiteral("bSetWidthBySideBearing"), uint32_t(v.setWidthBySideBearing));
    }
    if (v.setHeightBySideBearing != kept.setHeightBySideBearing) {
        kept.setHeightBySideBearing = v.setHeightBySideBearing;
        WriteSettingDword(kSection, QStringLiteral("bSetHeightBySideBearing"), uint32_t(v.setHeightBySideBearing));
    }
    result.proportionalChanged = ApplyCharInfoProportional(glyph, v);
    changed |= result.proportionalChanged;
    if (changed) {
        // The outline may have been shifted above, so the bounds are recalculated before the view
        // and the end of the edit follow.
        CalcCharDataBounds(record);
        if (CGlyphViewLink* view = GetActiveEditView(); view && view->GetShownGlyph() == glyph)
            view->UpdatePointSelection(true);
        FinishGlyphEdit(glyph, true);
    }
    result.changed = changed;
    return result;
}

bool CKivrelDoc::ApplyCharInfoMetrics(uint16_t glyph, const CharInfoValues& v)
{
    CCharData& record = m_CharData[glyph];
    CharInfoValues& kept = m_CharInfoKept;
    bool changed = false;
    if (v.advance != kept.advance) {
        record.m_AdvanceWidth = uint16_t(v.advance);
        SetAdvanceWidth(glyph, uint16_t(v.advance));
        kept.advance = v.advance;
        changed = true;
    }
    if (v.leftSideBearing != kept.leftSideBearing) {
        // Going from a bearing of 50 to 80 adds 30 to each x. The advance is not touched, so with
        // an advance of 1000 and xMax 950 the right bearing shrinks from 50 to 20.
        // CheckBearingShift has already made sure the sums fit 16 bits.
        const int delta = v.leftSideBearing - kept.leftSideBearing;
        for (CGlyphPoint& p : record.m_Outline)
            p.x = int16_t(p.x + delta);
        kept.leftSideBearing = v.leftSideBearing;
        changed = true;
    }
    // Both lines are handled together because the height is their distance: moving either one
    // changes it. A top line of 880 and a bottom line of -120 give 1000.
    if (v.topLine != kept.topLine || v.bottomLine != kept.bottomLine) {
        MoveVertOrigin(glyph, int16_t(v.topLine));
        if (m_FontKind == kIdentityOrderedFontKind || IsVerticalProportionalGlyph(glyph))
            SetAdvanceHeight(glyph, uint16_t(v.topLine - v.bottomLine));
        kept.topLine = v.topLine;
        kept.bottomLine = v.bottomLine;
        changed = true;
    }
    return changed;
}

bool CKivrelDoc::ApplyCharInfoProportional(uint16_t glyph, const CharInfoValues& v)
{
    CCharData& record = m_CharData[glyph];
    CharInfoValues& kept = m_CharInfoKept;
    bool changed = false;
    // Horizontal ('palt') and vertical ('vpal') follow the same rules.
    auto apply = [&](int on, int placement, int advance, int& keptOn, int& keptPlacement, int& keptAdvance,
                     bool vertical) {
        const bool flagChanged = on != keptOn;
        const bool valuesChanged = placement != keptPlacement || advance != keptAdvance;
        // Numbers edited while the entry is off are ignored and the kept ones stay. Switching it
        // on later applies whatever numbers come with it, because the flag change alone is enough.
        if (!flagChanged && !(on && valuesChanged))
            return;
        // Zeros when switched off, so the record's placement and advance are cleared along with
        // the store's entry.
        const GPOS_SingleAdjustment entry {glyph, int16_t(on ? placement : 0), int16_t(on ? advance : 0)};
        int16_t& recordPlacement = vertical ? record.m_VpalPlacement : record.m_PaltPlacement;
        int16_t& recordAdvance = vertical ? record.m_VpalAdvance : record.m_PaltAdvance;
        if (on)
            vertical ? SetVpal(entry) : SetPalt(entry);
        else
            vertical ? RemoveVpal(glyph) : RemovePalt(glyph);
        if (vertical)
            record.m_bHasVpal = on ? 1 : 0;
        else
            record.m_bHasPalt = on ? 1 : 0;
        recordPlacement = entry.placement;
        recordAdvance = entry.advance;
        keptOn = on;
        // Keeps the sheet's numbers, not the zeros written to the record, so the next comparison
        // is against what the sheet showed.
        keptPlacement = placement;
        keptAdvance = advance;
        changed = true;
    };
    apply(v.palt, v.paltPlacement, v.paltAdvance, kept.palt, kept.paltPlacement, kept.paltAdvance, false);
    apply(v.vpal, v.vpalPlacement, v.vpalAdvance, kept.vpal, kept.vpalPlacement, kept.vpalAdvance, true);
    return changed;
}

// Asks for the glyph in the active view. An empty string means no objection, which is also the
// answer when no valid glyph is shown.
QString CKivrelDoc::CharInfoCapacityRefusal(const CharInfoValues& values) const
{
    const CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return QString();
    return CharInfoCapacityRefusal(uint16_t(view->GetShownGlyph()), values);
}

QString CKivrelDoc::CharInfoCapacityRefusal(uint16_t glyph, const CharInfoValues& v) const
{
    std::optional<GPOS_SingleAdjustment> palt;
    std::optional<GPOS_SingleAdjustment> vpal;
    // An optional left empty asks for the entry to be absent, not for it to stay as it is.
    if (v.palt)
        palt = GPOS_SingleAdjustment {glyph, int16_t(v.paltPlacement), int16_t(v.paltAdvance)};
    if (v.vpal)
        vpal = GPOS_SingleAdjustment {glyph, int16_t(v.vpalPlacement), int16_t(v.vpalAdvance)};
    if (ProportionalEntriesFit(glyph, palt, vpal))
        return QString();
    return GposRefusal(QStringLiteral("%1のプロポーショナルメトリクスは設定しませんでした。").arg(GlyphLabel(glyph)));
}

namespace {

// The glyph's entry set to `entry`, or taken out without one.
void PutCharInfoAdjustment(std::vector<GPOS_SingleAdjustment>& store, uint16_t glyph,
                           const std::optional<GPOS_SingleAdjustment>& entry)
{
    if (entry) {
        SetAdjustment(store, *entry);
        return;
    }
    // Taking out an entry that is not there changes nothing, so the comparison in
    // ProportionalEntriesFit still sees equal stores.
    store.erase(std::remove_if(store.begin(), store.end(), [glyph](const auto& held) { return held.glyph == glyph; }),
                store.end());
}

} // namespace

bool CKivrelDoc::ProportionalEntriesFit(uint16_t glyph, const std::optional<GPOS_SingleAdjustment>& palt,
                                        const std::optional<GPOS_SingleAdjustment>& vpal) const
{
    // Every change is asked, an entry taken out or a value changed too: in
    // a font whose GPOS holds more than a save can write, any change to the
    // stores leaves a table no save can write.
    GposStoreSnapshot stores = CurrentGposStores();
    PutCharInfoAdjustment(stores.palt, glyph, palt);
    PutCharInfoAdjustment(stores.vpal, glyph, vpal);
    // Stores left equal pass without the capacity question, so an advance or bearing can still be
    // edited in a font whose GPOS is already too full. The copy is moved away only after both
    // comparisons are done.
    return (stores.palt == m_palt && stores.vpal == m_vpal) || GposStoresFit(std::move(stores));
}
