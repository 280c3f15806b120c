// The character history of the view tool bar's other-character buttons:
// picking an entry of either drop-down shows that character, in a new window
// or in the active one.

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

namespace {

// Each range spans ten consecutive ids, so an id's offset from the first is the history index, 0
// to 9.
constexpr unsigned ID_HISTORY_NEW_FIRST = 32976;
constexpr unsigned ID_HISTORY_NEW_LAST = 32985;
constexpr unsigned ID_HISTORY_SAME_FIRST = 32989;
constexpr unsigned ID_HISTORY_SAME_LAST = 32998;

const char* const kInvalidChar = "選択された文字は無効です。";

} // namespace

void CKivrelDoc::AddHistoryCharCommands()
{
    OnCommandRange(ID_HISTORY_NEW_FIRST, ID_HISTORY_NEW_LAST, [this](unsigned id) { OnSelectHistoryChar(id); });
    OnCommandRange(ID_HISTORY_SAME_FIRST, ID_HISTORY_SAME_LAST, [this](unsigned id) { OnSelectHistoryChar(id); });
}

// Fills the request from the entry and returns whether the font can show it. Code, kind and
// direction are set even when the answer is false, so the result must be checked before the
// request is used.
bool CKivrelDoc::ResolveHistoryChar(const CharHistoryEntry& entry, GlyphShowRequest& request) const
{
    request.dwCode = entry.code;
    request.nCodeKind = entry.kind;
    request.bVertical = entry.vertical;
    // 0xFFFF means no glyph; only the CID and variation-sequence branches replace it, other kinds
    // go by their code.
    request.wGlyph = 0xFFFF;
    if (!entry.readable)
        return false;
    if (entry.kind == CodeKind::Cid) {
        const uint16_t glyph = GlyphOfCid(entry.code);
        if (glyph >= m_maxp.numGlyphs)
            return false;
        request.wGlyph = glyph;
        if (entry.vertical)
            return HasVertGlyph(glyph);
        // Glyph 0 passes only in Type 1 mode; a vertical entry was already decided by its vertical
        // form.
        return glyph != 0 || m_bType1Mode;
    }
    if (entry.kind == CodeKind::Unicode && entry.selector != 0) {
        uint16_t glyph = GetIVSGlyph(entry.code, entry.selector);
        // A sequence that is not found skips the vertical lookup and keeps 0xFFFF, which the
        // return below refuses.
        if (glyph != 0xFFFF && entry.vertical)
            glyph = GetVertGlyph(glyph);
        request.wGlyph = glyph;
        return glyph != 0xFFFF;
    }
    if (!HasGlyphForCode(entry.code, 0, entry.kind, -1))
        return false;
    return !entry.vertical || HasVertGlyph(GetGlyphIndex(entry.code, 0, entry.kind, 0));
}

void CKivrelDoc::OnSelectHistoryChar(unsigned id)
{
    const bool newWindow = id >= ID_HISTORY_NEW_FIRST && id <= ID_HISTORY_NEW_LAST;
    if (!newWindow && (id < ID_HISTORY_SAME_FIRST || id > ID_HISTORY_SAME_LAST))
        return;
    // Id 32991 is in the second range: 32991 - 32989 = 2, so the key read is CodeListHistry2.
    const int index = int(id - (newWindow ? ID_HISTORY_NEW_FIRST : ID_HISTORY_SAME_FIRST));
    const bool gaiji = KvDocumentShell().state.bGaijiMode;
    const QString section = gaiji ? QStringLiteral("SelectGaijiCodeDlg") : QStringLiteral("SelectOtherChar_Unicode");
    QString text;
    // An absent or unparsable entry ends quietly; the message is kept for one that parses but
    // cannot be shown.
    if (!ReadSettingString(section, QStringLiteral("CodeListHistry%1").arg(index), text))
        return;
    const std::optional<CharHistoryEntry> entry = ParseCharHistoryEntry(text, gaiji);
    if (!entry)
        return;
    GlyphShowRequest request;
    if (!ResolveHistoryChar(*entry, request)) {
        KvMessageBox(QString::fromUtf8(kInvalidChar));
        return;
    }
    request.bNewWindow = newWindow ? 1 : 0;
    ShowGlyph(request);
}
