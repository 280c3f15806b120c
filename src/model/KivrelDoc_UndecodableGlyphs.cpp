// A glyph whose charstring the decoder refuses (subroutines nested past the
// format's limit, past the decoder's budget) is read as empty and marked.
// The bytes it was read with remain the glyph: the user is told whenever the
// glyph is asked for, and saves keep them until an outline is drawn in its
// place. The document holds those bytes itself, so that undoing back to the
// empty glyph brings them back also after a save wrote the drawn outline
// over them, to the same file or under another name.

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cstdint>

namespace {

const char* const kUndecodableGlyphText =
    "次の文字のデータは読み込めません。輪郭を描いて置き換えない限り、ファイルにあるまま残ります。\n%1";
const char* const kUndecodedGlyphsKeptText = "次の文字のデータは読み込めないため、ファイルにあるまま保存します。\n%1";

} // namespace

void CKivrelDoc::TellUndecodableGlyph(uint16_t glyph) const
{
    KvMessageBox(QString::fromUtf8(kUndecodableGlyphText).arg(GlyphLabel(glyph)), MB_ICONWARNING);
}

std::optional<ExtentValues> CKivrelDoc::KeptUndecodedGlyphsExtents() const
{
    const std::vector<uint16_t> kept = KeptUndecodedGlyphs();
    if (kept.empty())
        return std::nullopt;
    FontExtentTotals totals;
    totals.Offer(HeldFontExtents());
    for (uint16_t glyph : kept) {
        if (const auto held = m_UndecodedCharStrings.find(glyph); held != m_UndecodedCharStrings.end())
            totals.Offer(held->second.fontExtents);
    }
    ExtentValues least{};
    for (size_t field = 0; field < kExtentFieldCount; ++field)
        least[field] = totals.Extreme(field);
    return least;
}

void CKivrelDoc::TellUndecodedGlyphsKept(const std::vector<uint16_t>& glyphs) const
{
    if (!glyphs.empty())
        KvMessageBox(QString::fromUtf8(kUndecodedGlyphsKeptText).arg(GlyphList(glyphs)), MB_ICONWARNING);
}

void CKivrelDoc::HoldUndecodedCharString(uint16_t glyph, std::span<const uint8_t> bytes)
{
    // The first read is what the glyph's states stand for; the program
    // writes no other undecodable bytes for it later.
    if (m_UndecodedCharStrings.count(glyph) != 0)
        return;
    m_UndecodedCharStrings.emplace(
        glyph, UndecodedCharString{QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                                   HeldFontExtents(), GetLeftSideBearing(glyph),
                                   TopSideBearingOrigin(glyph) - GetTopSideBearing(glyph)});
}

void CKivrelDoc::KeepUndecodedCharStrings()
{
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        CCharData* record = m_CharData.IfMade(g);
        if (!record || !record->HoldsUndecodedCharString())
            continue;
        record->m_bModified = 0;
        // The file saved from may hold an outline drawn since: the bytes the
        // glyph was read with go in its place, shared, not copied, with the
        // side bearings that go with them.
        const auto held = m_UndecodedCharStrings.find(uint16_t(g));
        if (held == m_UndecodedCharStrings.end())
            continue;
        SetEncodedCharString(uint16_t(g), held->second.bytes);
        SetLeftSideBearing(uint16_t(g), held->second.leftSideBearing);
        const int bearing = TopSideBearingOrigin(uint16_t(g)) - held->second.top;
        SetTopSideBearing(uint16_t(g), int16_t(std::clamp(bearing, int(INT16_MIN), int(INT16_MAX))));
    }
}

const UndecodedCharString* CKivrelDoc::KeptUndecodedCharString(uint16_t glyph) const
{
    const CCharData* record = m_CharData.IfMade(glyph);
    if (!record || !record->HoldsUndecodedCharString())
        return nullptr;
    const auto held = m_UndecodedCharStrings.find(glyph);
    return held == m_UndecodedCharStrings.end() ? nullptr : &held->second;
}

std::vector<uint16_t> CKivrelDoc::KeptUndecodedGlyphs() const
{
    std::vector<uint16_t> kept;
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        const CCharData* record = m_CharData.IfMade(g);
        if (record && record->HoldsUndecodedCharString())
            kept.push_back(uint16_t(g));
    }
    return kept;
}

void CKivrelDoc::ForgetReplacedUndecodedCharStrings()
{
    // The file holds the drawn outline now. The states of the history that
    // show the glyph empty still stand for the bytes it was read with, which
    // the document holds; undone to, they are saved again. Where those bytes
    // were never read (the file did not hold them), such a state is an empty
    // glyph.
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        CCharData* record = m_CharData.IfMade(g);
        if (!record || !record->m_bUndecodable || record->HoldsUndecodedCharString())
            continue;
        record->m_bUndecodable = 0;
        const bool bytesHeld = m_UndecodedCharStrings.count(uint16_t(g)) != 0;
        if (CCharDataUndoRedo* history = m_CharDataUndoRedo.IfMade(g)) {
            for (CCharData& snapshot : history->m_Snapshots) {
                if (!bytesHeld || !snapshot.HoldsUndecodedCharString())
                    snapshot.m_bUndecodable = 0;
            }
        }
    }
}
