/*
 * Collects the characters a font maps by trying codes in ascending order and appending those that
 * have a glyph. The writer object lives for one export and carries the growing text and the file
 * view used by the outline tests. For Unicode a second pass covers the codes above U+FFFF, and a
 * base character is followed at once by its variation sequences. The remaining functions supply
 * the default file name, keep the choices in the settings and tell whether outlines can be tested.
 */
#include "exchange/CharListText.h"

#include "formats/CmapLookup.h"
#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"
#include "platform/Settings.h"
#include "platform/StringHelpers.h"

#include <algorithm>

namespace {

const QString kCharListSection = QStringLiteral("MakeTableText");

class CharListWriter {
public:
    CharListWriter(CKivrelDoc& doc, const CharListTextChoices& choices) : m_doc(doc), m_choices(choices) {}

    QByteArray Write()
    {
        if (m_choices.codeKind == CodeKind::Unicode)
            m_text += "\xFF\xFE";
        for (uint32_t c = 0x20; c <= 0xFFFF; ++c)
            WriteCode(c);
        if (m_choices.codeKind == CodeKind::Unicode)
            WriteSupplementaryCodes();
        return m_text;
    }

private:
    // The outline test comes second, so m_file is not used unless existGlyphOnly is set.
    bool Shows(uint16_t glyph) { return !m_choices.existGlyphOnly || m_doc.GlyphHasOutline(glyph, m_file); }

    void WriteUnits(const QString& units)
    {
        for (const QChar unit : units) {
            // Low byte first, to agree with the byte-order mark: U+3042 is written as 42 30.
            m_text += char(unit.unicode() & 0xFF);
            m_text += char(unit.unicode() >> 8);
        }
    }

    void WriteCode(uint32_t c)
    {
        const uint16_t glyph = m_doc.GetGlyphIndex(c, 0, m_choices.codeKind, 0);
        if (glyph == kNoGlyph)
            return;
        if (m_choices.codeKind != CodeKind::Unicode) {
            if (Shows(glyph)) {
                // Code 0x82A0 gives the bytes 82 A0, while 0x41 gives the single byte 41.
                if (c > 0xFF)
                    m_text += char(c >> 8);
                m_text += char(c & 0xFF);
            }
            return;
        }
        if (Shows(glyph))
            WriteUnits(QString(QChar(char16_t(c))));
        WriteSequences(c);
    }

    // The non-default sequences of the base, also when the base itself was
    // left out.
    void WriteSequences(uint32_t base)
    {
        std::vector<CIVSVariationSelectorInfo> selectors;
        if (!m_choices.writeIvs || !m_doc.GetIVSSelectors(base, selectors))
            return;
        for (const CIVSVariationSelectorInfo& variant : selectors) {
            // A default sequence shows the same glyph as the base alone, so listing it would add
            // nothing new.
            if (variant.isDefault)
                continue;
            const uint16_t glyph = m_doc.GetIVSGlyph(base, variant.selector);
            if (glyph != kNoGlyph && Shows(glyph))
                WriteUnits(CodePointsToUtf16(base, variant.selector));
        }
    }

    // Characters beyond the BMP come from the format-12 groups, in the
    // cmap's order; a group reaching over U+FFFF gives its upper part.
    void WriteSupplementaryCodes()
    {
        if (!m_doc.m_cmap.slot12.present)
            return;
        for (const sfnt_cmap_Format12_Group& group : m_doc.m_cmap.format12.groups) {
            // The clamp keeps a group with an end such as 0xFFFFFFFF from running past the last
            // Unicode code point. A group wholly below U+10000 gets a start above its end and is
            // passed over, its codes having been written by the first pass.
            const uint64_t end = std::min<uint64_t>(group.endCharCode, 0x10FFFF);
            for (uint64_t j = std::max<uint64_t>(group.startCharCode, 0x10000); j <= end; ++j) {
                const uint16_t glyph = m_doc.GetGlyphIndex(uint32_t(j), 0, CodeKind::Unicode, 0);
                if (glyph == kNoGlyph)
                    continue;
                if (Shows(glyph))
                    WriteUnits(CodePointsToUtf16(uint32_t(j), 0));
                WriteSequences(uint32_t(j));
            }
        }
    }

    CKivrelDoc& m_doc;
    const CharListTextChoices& m_choices;
    FontFileView m_file;
    QByteArray m_text;
};

} // namespace

QByteArray MakeCharListText(CKivrelDoc& doc, const CharListTextChoices& choices)
{
    return CharListWriter(doc, choices).Write();
}

QString DefaultCharListTextName(const CKivrelDoc& doc)
{
    QString name = doc.m_Names.fullName.japanese;
    ReplaceInvalidPathChars(name, u'_');
    return QStringLiteral("文字一覧_") + name;
}

CharListTextChoices ReadCharListTextChoices()
{
    CharListTextChoices choices;
    uint32_t exist = 0, kind = 1, ivs = 0;
    ReadSettingDword(kCharListSection, QStringLiteral("ExistGlyphOnly"), exist);
    ReadSettingDword(kCharListSection, QStringLiteral("CodeKind"), kind);
    // WriteCharListTextChoices uses the same key spelling; changing it in one place only would
    // lose the saved choice.
    ReadSettingDword(kCharListSection, QStringLiteral("WrireIVS"), ivs);
    choices.existGlyphOnly = exist != 0;
    // Any stored number other than the Unicode kind falls back to Shift-JIS, so the writer gets
    // one of the two kinds it handles.
    choices.codeKind = kind == uint32_t(CodeKind::Unicode) ? CodeKind::Unicode : CodeKind::ShiftJis;
    choices.writeIvs = ivs != 0;
    return choices;
}

void WriteCharListTextChoices(const CharListTextChoices& choices)
{
    WriteSettingDword(kCharListSection, QStringLiteral("ExistGlyphOnly"), choices.existGlyphOnly ? 1 : 0);
    WriteSettingDword(kCharListSection, QStringLiteral("CodeKind"), uint32_t(choices.codeKind));
    WriteSettingDword(kCharListSection, QStringLiteral("WrireIVS"), choices.writeIvs ? 1 : 0);
}

bool CanTestSavedOutlines(const CKivrelDoc& doc)
{
    // The outlines are read from the saved file, so with unsaved edits the test would judge old
    // shapes.
    return !doc.GetPathName().isEmpty() && !(doc.m_bEditable && doc.IsModified());
}
