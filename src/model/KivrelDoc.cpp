#include "model/KivrelDoc.h"

#include "platform/DocumentShell.h"

CKivrelDoc::CKivrelDoc(QObject* parent) : CDocument(parent)
{
    // A document a macro asked for reports its failures to the macro, not in boxes.
    m_bCreatedByAutomation = KvDocumentShell().state.bAutomation;
    LoadEditSettings();
    AddDocumentCommands();
}

CKivrelDoc::~CKivrelDoc()
{
    // The installed copy must not outlive the document that made it, nor
    // must any copy whose deletion failed before.
    if (m_bTemporaryInstalled)
        UninstallTemporaryFont(true);
    DeleteTemporaryFiles();
    // A document whose open failed never reached OnCloseDocument: the gaiji
    // mode its open switched on ends here.
    ReleaseMainFrameState(false);
}

void CKivrelDoc::AllocateGlyphRecords(int numGlyphs)
{
    const size_t count = numGlyphs > 0 ? static_cast<size_t>(numGlyphs) : 0;
    // Each record is made when it is first asked for: a 65,535-glyph font
    // opens without making (and later freeing) a record for every glyph.
    m_CharData = LazyRecordArray<CCharData>(count);
    m_CharDataUndoRedo = LazyRecordArray<CCharDataUndoRedo>(count);
}

bool CKivrelDoc::IsValidGlyph(int glyph) const
{
    return glyph >= 0 && static_cast<size_t>(glyph) < m_CharData.size()
        && static_cast<size_t>(glyph) < m_CharDataUndoRedo.size();
}
