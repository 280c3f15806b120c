#include "exchange/MiddleFontSources.h"

#include "formats/CmapLookup.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

namespace {

void RefuseSource(const char* text, int which)
{
    KvMessageBox(QString::fromUtf8(text).arg(which), MB_OK | MB_ICONWARNING);
}

// A font of CFF outlines, the only kind the blend writes.
bool CheckOutlineKind(const CKivrelDoc& doc, int which)
{
    if (doc.FindTable(SfntTag::CFF))
        return true;
    RefuseSource(doc.FindTable(SfntTag::glyf) ? "フォント%1はTrueTypeフォントです。" : "フォント%1はOpenTypeフォントではありません。",
           which);
    return false;
}

// Both fonts give each glyph number the same character, and some glyph has
// one: one glyph order.
bool SameGlyphOrder(const CKivrelDoc& a, const CKivrelDoc& b)
{
    const size_t count = a.m_CharData.size();
    if (count != b.m_CharData.size())
        return false;
    bool encoded = false;
    for (uint32_t glyph = 0; glyph < count; ++glyph) {
        const uint32_t code = a.GlyphToUnicode(glyph);
        if (code != b.GlyphToUnicode(glyph))
            return false;
        encoded = encoded || code != 0;
    }
    return encoded;
}

} // namespace

CFontTwoGlyphs::CFontTwoGlyphs(const CKivrelDoc& font1, const CKivrelDoc& font2)
    : m_font2(font2), m_sameOrder(SameGlyphOrder(font1, font2)), m_meaning(font1, font2)
{
}

uint16_t CFontTwoGlyphs::Of(uint16_t glyph) const
{
    if (!m_sameOrder)
        return m_meaning.Map(glyph);
    return glyph < m_font2.m_CharData.size() ? glyph : kNoGlyph;
}

std::unique_ptr<CKivrelDoc> ReadMiddleFontFile(FontFileView& file, const QString& path, int which)
{
    FileException error;
    if (!file.Open(path, &error)) {
        ShowFileOpenError(error);
        return nullptr;
    }
    auto doc = std::make_unique<CKivrelDoc>();
    const auto bytes = file.Reader().data();
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    doc->SetPathName(path);
    if (doc->ReadFontFile(image, path))
        return doc;
    // The reader refuses a font with neither CFF nor glyf outlines (a CFF2
    // font, say) without a word once its table directory is read; the blend
    // names the font that is not one it can use.
    if (doc->m_ttc.isSfnt && doc->m_sfnt.numTables != 0 && !doc->FindTable(SfntTag::CFF) &&
        !doc->FindTable(SfntTag::glyf))
        RefuseSource("フォント%1はOpenTypeフォントではありません。", which);
    return nullptr;
}

bool OpenMiddleFontSources(const QString& font1Path, const QString& font2Path, MiddleFontSources& sources)
{
    sources.font1 = ReadMiddleFontFile(sources.file1, font1Path, 1);
    if (!sources.font1)
        return false;
    sources.font2 = ReadMiddleFontFile(sources.file2, font2Path, 2);
    if (!sources.font2)
        return false;
    if (!CheckOutlineKind(*sources.font1, 1) || !CheckOutlineKind(*sources.font2, 2))
        return false;
    if (sources.font1->m_head.unitsPerEm != sources.font2->m_head.unitsPerEm) {
        KvMessageBox(QStringLiteral("フォント1とフォント2の仮想ボディサイズが異なります。"), MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
