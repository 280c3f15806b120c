// A glyph whose charstring the decoder refuses (subroutines nested past the
// format's limit, past the decoder's budget) is read as empty and marked.
// Its bytes in the file remain the glyph: the user is told whenever the
// glyph is asked for, and saves keep them until an outline is drawn in its
// place. Undoing back to the empty glyph brings the file's bytes back too.

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

namespace {

const char* const kUndecodableGlyphText =
    "次の文字のデータは読み込めません。輪郭を描いて置き換えない限り、ファイルにあるまま残ります。\n%1";
const char* const kUndecodedGlyphsKeptText = "次の文字のデータは読み込めないため、ファイルにあるまま保存します。\n%1";

} // namespace

void CKivrelDoc::TellUndecodableGlyph(uint16_t glyph) const
{
    KvMessageBox(QString::fromUtf8(kUndecodableGlyphText).arg(GlyphLabel(glyph)), MB_ICONWARNING);
}

void CKivrelDoc::TellUndecodedGlyphsKept(const std::vector<uint16_t>& glyphs) const
{
    if (!glyphs.empty())
        KvMessageBox(QString::fromUtf8(kUndecodedGlyphsKeptText).arg(GlyphList(glyphs)), MB_ICONWARNING);
}

void CKivrelDoc::KeepUndecodedCharStrings()
{
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        CCharData* record = m_CharData.IfMade(g);
        if (record && record->HoldsUndecodedCharString())
            record->m_bModified = 0;
    }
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
    // A state of the history that shows the glyph empty no longer has the
    // file's bytes behind it: undone to, it is an empty glyph.
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        CCharData* record = m_CharData.IfMade(g);
        if (!record || !record->m_bUndecodable || record->HoldsUndecodedCharString())
            continue;
        record->m_bUndecodable = 0;
        if (CCharDataUndoRedo* history = m_CharDataUndoRedo.IfMade(g)) {
            for (CCharData& snapshot : history->m_Snapshots)
                snapshot.m_bUndecodable = 0;
        }
    }
}
