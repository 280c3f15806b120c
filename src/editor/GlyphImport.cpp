/*
 * Runs the import dialog for the shown glyph, appends the chosen character's outline and then has
 * the view update its selection and redraw, in that order. Nothing is inserted unless the glyph is
 * valid and the dialog accepted.
 */
#include "editor/GlyphImport.h"

#include "editor/PasteSources.h"
#include "exchange/FontImportDlg.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

namespace {

constexpr unsigned kFontInfoFailed = 61266;

// The character the window shows, as the dialog's starting text.
QString ShownCharacter(const CKivrelDoc& doc, int glyph)
{
    uint32_t code = 0, selector = 0;
    doc.GetGlyphUnicodeAndSelector(uint32_t(glyph), code, selector);
    if (code == 0)
        return {};
    // The code is read as one UTF-32 unit, so characters above U+FFFF become a proper surrogate
    // pair.
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    if (selector != 0)
        text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&selector), 1);
    return text;
}

} // namespace

bool ImportFontGlyph(CKivrelDoc& doc, CGlyphViewLink& view, QWidget* parent)
{
    const int glyph = view.GetShownGlyph();
    if (!doc.IsValidGlyph(glyph))
        return false;
    CFontImportDlg dialog(doc.m_ImportFontFace, ShownCharacter(doc, glyph), parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // Kept before the import is tried, so the next dialog starts with this face even when the
    // import fails.
    doc.m_ImportFontFace = dialog.FaceName();
    if (!InsertSystemFontOutline(doc, glyph, dialog.FaceName(), dialog.Code(), true, dialog.Selector())) {
        KvMessageBoxId(kFontInfoFailed);
        return false;
    }
    view.UpdatePointSelection(true);
    view.RefreshGlyphView();
    return true;
}
