/*
 * Connects the character table to the interfaces the document and kerning dialogs call. Installing
 * fills the glyph clipboard hooks and registers one static picker, which runs the table as a modal
 * chooser.
 */
#include "app/CharTableServices.h"

#include "chartable/SelectGlyphTableWnd.h"
#include "editor/GlyphClipboard.h"
#include "editor/PasteSources.h"
#include "model/GlyphClipboardHooks.h"
#include "platform/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

CharTableGlyphPicker& ThePicker()
{
    static CharTableGlyphPicker picker;
    return picker;
}

std::unique_ptr<QMimeData> OutlineDataSource(const CKivrelDoc& doc, const std::vector<CGlyphPoint>& points)
{
    // No outline data means no metafile either, and the caller gets null.
    std::unique_ptr<QMimeData> data = CreateOutlineDataSource(doc, points);
    if (data)
        AddMetafileToDataSource(doc, points, *data);
    return data;
}

bool PasteClipboardToGlyph(CKivrelDoc& doc, int glyph)
{
    return PasteToGlyph(doc, glyph, ClipboardTypes::OfferForPaste());
}

} // namespace

bool CharTableGlyphPicker::PickGlyphs(CKivrelDoc& document, QWidget* caller, GlyphPickRequest& request)
{
    // The window may be destroyed while its modal loop runs; the QPointer then turns null, and the
    // pick counts as cancelled.
    QPointer<SelectGlyphTableWnd> picker =
        new SelectGlyphTableWnd(&document, request.vertical, request.picked, request.excluded);
    const int result = picker->RunModalLoop(caller);
    const bool ok = result == IDOK && picker;
    // Copied before the close below, which may destroy the window; on cancel the caller's list
    // stays as it was.
    if (ok)
        request.picked = picker->m_pickedGlyphs;
    // The first close only ended the loop; this one saves the table's
    // settings and takes the window down.
    if (picker)
        picker->close();
    if (caller) {
        caller->raise();
        caller->activateWindow();
    }
    return ok;
}

void InstallCharTableServices()
{
    GlyphClipboardHooks& hooks = KvGlyphClipboardHooks();
    hooks.outlineDataSource = OutlineDataSource;
    hooks.pasteToGlyph = PasteClipboardToGlyph;
    hooks.canPasteToGlyph = CanPasteReplacingGlyph;
    CKerningGlyphPicker::Install(&ThePicker());
}

void RemoveCharTableServices()
{
    // Another picker installed since then is left in place.
    if (&CKerningGlyphPicker::Current() == &ThePicker())
        CKerningGlyphPicker::Install(nullptr);
}
