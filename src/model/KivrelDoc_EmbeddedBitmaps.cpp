// The document's command for the embedded-bitmap window of its glyph
// window. The window belongs to the application; the document only decides
// when it is offered and asks for it through CDocumentWindows.

#include "model/KivrelDoc.h"

#include "model/DocumentWindows.h"

namespace {

constexpr unsigned kEmbeddedBitmapWindow = 32876;

} // namespace

bool CKivrelDoc::HasEmbeddedBitmapTables() const
{
    return FindTable(SfntTag::EBLC) && FindTable(SfntTag::EBDT);
}

void CKivrelDoc::ToggleEmbeddedBitmapWindow()
{
    if (HasEmbeddedBitmapTables())
        KvDocumentWindows().ToggleEmbeddedBitmapWindow();
}

void CKivrelDoc::AddEmbeddedBitmapCommands()
{
    OnCommand(kEmbeddedBitmapWindow, [this] { ToggleEmbeddedBitmapWindow(); });
    OnUpdateCommandUI(kEmbeddedBitmapWindow, [this](CCmdUI* cmdUI) {
        const bool available = HasEmbeddedBitmapTables();
        cmdUI->Enable(available);
        cmdUI->SetCheck(available && KvDocumentWindows().HasEmbeddedBitmapWindow() ? 1 : 0);
    });
}
