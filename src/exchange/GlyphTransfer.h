#pragma once
// Moves glyphs from one font document into another during a batch copy:
// the outline (scaled to the destination's em, TrueType curves made cubic),
// the advance, the vertical origin and advance, the proportional metrics and
// the kerning pairs, in the same step the glyphs of the code's variation
// sequences both fonts have and the code's vertical form. Each copied
// outline may pass through one of the outline filters.
//
// Only the destination changes; every source glyph is read afresh from the
// source's bytes for each transfer, so one source glyph may go to many
// targets. A kerning pair's second glyph crosses by what it means
// (GlyphMeaning.h), never by its id; a pair whose second glyph the
// destination has nothing of is left out, and the transfer keeps it for
// the job to name.

#include "exchange/GlyphMeaning.h"
#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// The filter of a running batch copy and its values.
struct BatchFilterSettings {
    enum Kind { None = 0, Thickness = 1, Hollow = 2, WhiteOut = 3 };
    int kind = None;
    int thicknessX = 5;
    int thicknessY = 5;
    bool thicknessKeepSize = false;
    int hollowWidth = 5;
    bool hollowKeepSize = false;
};

// What a transfer did.
enum class TransferResult {
    Nothing = 1, // no glyph on either side, or only empty source outlines
    Copied = 2,
    Failed = 3, // a source glyph could not be read (told): the copy must stop
};

// One kerning pair a transfer left out: the destination's first glyph and
// the source's second glyph, which the destination has nothing of.
struct PairLeftOut {
    uint16_t first = 0;
    uint16_t sourceSecond = 0;
    bool vertical = false;
};

class CGlyphTransfer {
public:
    // `sourceImage` holds the source file's bytes, which the glyphs are read
    // from; both documents and the source's bytes outlive the transfer.
    CGlyphTransfer(CKivrelDoc& source, const QByteArray& sourceImage, CKivrelDoc& destination,
                   const BatchFilterSettings& filter);

    // The glyph of one code with its variation sequences (horizontal) and its
    // vertical form (vertical). Code kind CID copies the glyph of the source
    // code's CID into that of the target code's, each through its font's
    // charset.
    TransferResult CopyGlyph(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool horizontal, bool vertical,
                             bool reverse);
    // The glyph of one ideographic variation sequence into another: the
    // outline and its metrics only.
    TransferResult CopySequenceGlyph(uint32_t sourceCode, uint32_t sourceSelector, uint32_t targetCode,
                                     uint32_t targetSelector, bool reverse);
    void ApplyBatchFilter(std::vector<CGlyphPoint>& outline, uint16_t advance, uint16_t ascent,
                          uint16_t descent) const;

    // The selectors CopyGlyph goes through, in order (0: the plain code):
    // those of the code's sequences both fonts have, then the plain code
    // unless a matched source sequence is a default one, which stands for it.
    std::vector<uint32_t> SelectorsToCopy(uint32_t sourceCode, uint32_t targetCode, int codeKind) const;

    // Destination unitsPerEm over source unitsPerEm.
    double Scale() const { return m_scale; }

    // The pairs left out so far, in the order met.
    const std::vector<PairLeftOut>& PairsLeftOut() const { return m_pairsLeftOut; }

private:
    // Empties the source record and reads it again (vertical: the code's
    // vertical form, for TrueType sources); false after the message.
    bool ReloadSource(uint16_t glyph, uint32_t code, uint32_t selector, int codeKind, bool vertical);
    // Moves the source outline into the destination glyph, reversed and
    // filtered as asked.
    void Transfer(uint16_t sourceGlyph, uint16_t destinationGlyph, bool reverse);
    void CopyPairData(uint16_t from, uint16_t to);
    void RemovePairData(uint16_t glyph);
    template <class GetPairs, class SetPairs, class RemovePairs>
    void CopyKerning(uint16_t from, uint16_t to, bool vertical, GetPairs get, SetPairs set, RemovePairs remove);
    uint16_t SourceGlyph(uint32_t code, uint32_t selector, int codeKind) const;
    uint16_t DestinationGlyph(uint32_t code, uint32_t selector, int codeKind) const;
    TransferResult CopyHorizontal(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool reverse);
    TransferResult CopyVertical(uint32_t sourceCode, uint32_t targetCode, int codeKind, bool reverse,
                                TransferResult result);
    int Scaled(double value) const;

    CKivrelDoc& m_source;
    const QByteArray& m_sourceImage;
    CKivrelDoc& m_destination;
    BatchFilterSettings m_filter;
    double m_scale = 1.0;
    CGlyphMeaningMap m_meaning;
    std::vector<PairLeftOut> m_pairsLeftOut;
};
