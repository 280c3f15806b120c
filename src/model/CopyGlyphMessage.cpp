#include "model/CopyGlyphMessage.h"

#include "formats/CmapLookup.h"
#include "model/DocumentCids.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QByteArrayView>

#include <algorithm>

namespace {

// lParam: wParam holds the glyph's CID and its collection's fingerprint.
constexpr uint32_t kCopyCollectionCidBit = 0x10000000u;

// The fingerprint of the font's collection where its CIDs mean the same
// glyph in every font of it; nothing for any other font.
std::optional<uint16_t> CopyCollectionFingerprint(const CKivrelDoc& doc)
{
    if (!doc.HasCharsetCids())
        return std::nullopt;
    const CharacterCollection collection = DocumentCollection(doc);
    if (collection.ordering.isEmpty() || collection.ordering.startsWith(QLatin1String("Identity")))
        return std::nullopt;
    const QByteArray name = (collection.registry + u'-' + collection.ordering).toLatin1();
    return qChecksum(QByteArrayView(name));
}

// The glyph of the character the sender's glyph stands for; nothing for a
// glyph that stands for none.
std::optional<GlyphShowRequest> CopyRequestByCharacter(uint32_t code, bool newWindow, bool vertical)
{
    if (code == 0)
        return std::nullopt;
    return GlyphShowRequest{newWindow ? 1 : 0, code, CodeKind::Unicode, vertical ? 1 : 0, kNoGlyph};
}

} // namespace

uint32_t CodeOfGlyphForCopies(const CKivrelDoc& doc, uint16_t glyph)
{
    if (doc.m_bType1Mode)
        return uint32_t(std::max(0, doc.GetType1GlyphCode(glyph)));
    if (!doc.IsValidGlyph(glyph))
        return 0;
    if (const uint32_t unicode = doc.GlyphToUnicode(glyph))
        return unicode;
    uint32_t code = 0, selector = 0;
    doc.GetGlyphUnicodeAndSelector(glyph, code, selector);
    return code;
}

CopyGlyphMessage GlyphMessageForCopies(const CKivrelDoc& doc, uint16_t glyph, uint32_t code, int codeKind,
                                       bool newWindow, bool vertical)
{
    if (codeKind != CodeKind::Cid)
        return {glyph, MakeSyncGlyphParam(code, codeKind, newWindow, vertical)};
    const uint32_t lParam = MakeSyncGlyphParam(CodeOfGlyphForCopies(doc, glyph), codeKind, newWindow, vertical);
    if (const std::optional<uint16_t> fingerprint = CopyCollectionFingerprint(doc))
        return {doc.CidOfGlyph(glyph) | uint32_t(*fingerprint) << 16, lParam | kCopyCollectionCidBit};
    return {glyph, lParam};
}

std::optional<GlyphShowRequest> GlyphRequestFromCopy(const CKivrelDoc& doc, uint32_t wParam, uint32_t lParam)
{
    const auto [code, codeKind, newWindow, vertical] = SplitSyncGlyphParam(lParam);
    if (codeKind != CodeKind::Cid)
        return GlyphShowRequest{newWindow ? 1 : 0, code, codeKind, vertical ? 1 : 0, kNoGlyph};
    const uint16_t number = uint16_t(wParam & 0xFFFF);
    if (lParam & kCopyCollectionCidBit) {
        // A CID names a glyph only in a font of its own collection; a
        // glyph number never crosses from one font to another.
        if (CopyCollectionFingerprint(doc) == uint16_t(wParam >> 16)) {
            const uint16_t glyph = doc.GlyphOfCid(number);
            if (doc.IsValidGlyph(glyph))
                return GlyphShowRequest{newWindow ? 1 : 0, code, codeKind, vertical ? 1 : 0, glyph};
        }
        return CopyRequestByCharacter(code, newWindow, vertical);
    }
    if (number == kNoGlyph)
        return std::nullopt;
    // The same glyph number may be another character in this font: then the
    // character decides.
    if (CodeOfGlyphForCopies(doc, number) != code)
        return CopyRequestByCharacter(code, newWindow, vertical);
    if (!doc.IsValidGlyph(number))
        return std::nullopt;
    return GlyphShowRequest{newWindow ? 1 : 0, code, codeKind, vertical ? 1 : 0, number};
}
