// The context menu of a cell of the character table (or of the list in list
// mode) and its commands: copy the character as text or as its outline,
// paste the clipboard into its glyph, open the horizontal glyph of a
// vertical form.

#include "chartable/CharTableWnd.h"

#include "chartable/CellClipboardText.h"
#include "chartable/CharTableDialogBar.h"
#include "model/GlyphClipboardHooks.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// ---- The chosen character ----

bool CCharTableWnd::GetChosenChar(ChosenChar& chosen) const
{
    // Fills in the character from the selected list item in list mode, or else from the cell that
    // ChooseMenuCell stored. A null document fails here, so callers that got a glyph may use
    // m_pDoc without testing it again.
    if (!m_pDoc)
        return false;
    chosen = ChosenChar{};
    // Characters of a text file are Unicode codes whatever code kind the table is set to.
    chosen.codeKind = m_layout.m_bDrawTextFileChar ? CodeKind::Unicode : m_layout.m_nCodeKind;
    if (m_layout.m_bListMode) {
        const int item = m_nSelectedListItem;
        if (item < 0 || item >= int(m_layout.m_listItems.size()))
            return false;
        const CCharCode& entry = m_layout.m_listItems[size_t(item)];
        chosen.code = entry.code;
        chosen.selector = entry.selector;
        const int vertical = m_layout.m_bDispVert ? 1 : 0;
        chosen.glyph = chosen.codeKind == CodeKind::Cid
            ? m_pDoc->GlyphOfCid(entry.code)
            : m_pDoc->GetGlyphIndex(entry.code, entry.selector, chosen.codeKind, vertical);
    } else {
        const CharTableCell cell = m_layout.CellAt(m_nMenuColumn, m_nMenuRow);
        if (!cell.present)
            return false;
        chosen.code = cell.code;
        // Outside the text file display a cell counts as a plain code, so its selector is cleared.
        chosen.selector = m_layout.m_bDrawTextFileChar ? cell.selector : 0;
        chosen.glyph = cell.glyph;
    }
    // The structure is already filled when this fails for want of a glyph, so the result must be
    // tested before its fields are used.
    return chosen.glyph != 0xFFFF;
}

uint16_t CCharTableWnd::GetChosenCellGlyph() const
{
    ChosenChar chosen;
    return GetChosenChar(chosen) ? chosen.glyph : uint16_t(0xFFFF);
}

// Stores the cell that the menu commands act on. A point off the cells, or on a cell without a
// glyph, returns false and leaves the earlier choice in place.
bool CCharTableWnd::ChooseMenuCell(int x, int y)
{
    int column = 0;
    int row = 0;
    if (!m_pDoc || m_layout.m_bListMode || !m_layout.CellFromPoint(x, y, column, row)
        || !m_layout.CellHasGlyph(column, row))
        return false;
    m_nMenuColumn = column;
    m_nMenuRow = row;
    return true;
}

// ---- Copy ----

void CCharTableWnd::OnCopy()
{
    ChosenChar chosen;
    if (!GetChosenChar(chosen))
        return;
    // Text only makes sense if the receiving program can draw the same shape from the installed
    // font. A CID has no character code to send, and a vertical form or an edited glyph would come
    // out differently, so these go as outlines.
    const bool textForm = chosen.codeKind != CodeKind::Cid && m_pDoc->m_bInstalledFont && !m_layout.m_bDispVert
        && m_pDoc->IsValidGlyph(chosen.glyph) && !m_pDoc->m_CharData[chosen.glyph].m_bModified;
    if (textForm)
        CopyCellText(chosen);
    else
        CopyCellOutline(chosen);
}

// Latin and symbol fonts prefer the English family name and others the Japanese one. If the
// preferred name is empty the other is used, so the result is empty only when both are.
QString CCharTableWnd::RichTextFaceName() const
{
    const int fontKind = m_layout.FontKind();
    const NameStringPair& family = m_pDoc->m_Names.family;
    const bool latin = fontKind == FontKind::Latin || fontKind == FontKind::Symbol;
    const QString& first = latin ? family.english : family.japanese;
    return first.isEmpty() ? (latin ? family.japanese : family.english) : first;
}

void CCharTableWnd::CopyCellText(const ChosenChar& chosen)
{
    const int fontKind = m_layout.FontKind();
    const QByteArray rtf = CellRichText(RichTextFaceName(), fontKind, chosen.code, chosen.codeKind, chosen.selector);
    const QByteArray ansi = CellAnsiText(ConvertCodeToSJIS(chosen.code, chosen.codeKind, fontKind));
    const uint32_t unicode = ConvertCodeToUnicode(chosen.code, chosen.codeKind, fontKind);
    auto data = std::make_unique<QMimeData>();
    if (!rtf.isEmpty())
        data->setData(QString::fromLatin1(kCellRtfMime), rtf);
    if (!ansi.isEmpty())
        data->setData(QString::fromLatin1(kCellAnsiTextMime), ansi);
    if (unicode != 0) {
        data->setData(QString::fromLatin1(kCellUnicodeTextMime), CellUnicodeText(unicode, chosen.selector));
        data->setText(CodePointsToUtf16(unicode, chosen.selector));
    }
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void CCharTableWnd::CopyCellOutline(const ChosenChar& chosen)
{
    if (!m_pDoc->IsValidGlyph(chosen.glyph) || !KvGlyphClipboardHooks().outlineDataSource)
        return;
    CCharData& record = m_pDoc->m_CharData[chosen.glyph];
    // The outline is read on demand. A document without a path has no file to read from, so its
    // record is used as it stands.
    if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
        m_pDoc->LoadGlyph(chosen.glyph);
    // The flags are set on a copy, so copying a character doesn't change the selection in the
    // document's own glyph.
    std::vector<CGlyphPoint> points = record.m_Outline;
    for (CGlyphPoint& point : points)
        point.flags |= PointFlag::Selected;
    std::unique_ptr<QMimeData> data = KvGlyphClipboardHooks().outlineDataSource(*m_pDoc, points);
    if (!data)
        return;
    const int fontKind = m_layout.FontKind();
    uint32_t unicode = 0;
    uint32_t selector = 0;
    uint32_t sjis = 0;
    // A CID isn't a character code, so the text forms are looked up backwards from the glyph;
    // other kinds are converted from the chosen code. Either form is left out when its code is 0.
    if (chosen.codeKind == CodeKind::Cid) {
        sjis = ConvertCodeToSJIS(m_pDoc->GlyphToUnicode(chosen.glyph), CodeKind::Unicode, fontKind);
        m_pDoc->GetGlyphUnicodeAndSelector(chosen.glyph, unicode, selector);
    } else {
        sjis = ConvertCodeToSJIS(chosen.code, chosen.codeKind, fontKind);
        unicode = ConvertCodeToUnicode(chosen.code, chosen.codeKind, fontKind);
        selector = chosen.selector;
    }
    if (sjis != 0)
        data->setData(QString::fromLatin1(kCellAnsiTextMime), CellAnsiText(sjis));
    if (unicode != 0) {
        data->setData(QString::fromLatin1(kCellUnicodeTextMime), CellUnicodeText(unicode, selector));
        data->setText(CodePointsToUtf16(unicode, selector));
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool CCharTableWnd::OnUpdateCopy()
{
    const uint16_t glyph = GetChosenCellGlyph();
    if (glyph == 0xFFFF)
        return false;
    // With other code kinds the character can be offered as it is. A CID cell must first prove
    // that it has something to copy: an outline or, failing that, a Unicode value.
    if (m_layout.m_nCodeKind != CodeKind::Cid || !m_pDoc->IsValidGlyph(glyph))
        return true;
    const CCharData& record = m_pDoc->m_CharData[glyph];
    // Without this load, a glyph not read yet would look as if it had no outline.
    if (!record.m_bOutlineLoaded && !m_pDoc->GetPathName().isEmpty())
        m_pDoc->LoadGlyph(glyph);
    if (!record.m_Outline.empty())
        return true;
    uint32_t unicode = 0;
    uint32_t selector = 0;
    m_pDoc->GetGlyphUnicodeAndSelector(glyph, unicode, selector);
    return unicode != 0;
}

// ---- Paste and show horizontal ----

void CCharTableWnd::OnPaste()
{
    const uint16_t glyph = GetChosenCellGlyph();
    // The hook is a replaceable function and may be unset, in which case pasting does nothing.
    if (glyph == 0xFFFF || !KvGlyphClipboardHooks().pasteToGlyph)
        return;
    KvGlyphClipboardHooks().pasteToGlyph(*m_pDoc, glyph);
    update();
}

bool CCharTableWnd::OnUpdatePaste() const
{
    const auto& canPaste = KvGlyphClipboardHooks().canPasteToGlyph;
    return m_pDoc && canPaste && canPaste(*m_pDoc, GetChosenCellGlyph());
}

void CCharTableWnd::OnShowHorizontal()
{
    const uint16_t glyph = GetChosenCellGlyph();
    if (glyph == 0xFFFF)
        return;
    const uint16_t horizontal = m_pDoc->GetHorizontalFromVert(glyph);
    if (horizontal != 0xFFFF)
        OpenGlyph(m_pDoc->CidOfGlyph(glyph), CodeKind::Cid, horizontal);
}
