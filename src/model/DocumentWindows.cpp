/*
 * Lets document code ask for dialogs, windows and file choices without knowing who provides them.
 * Callers reach the current provider through one accessor, which falls back to a shared default
 * object when none is installed. The default's answers are those of a user who cancels or of a
 * window that is not there: false, null, empty or no action. The one exception is the new font
 * wizard, which reports success. The installed pointer is the state shared by all callers.
 */
#include "model/DocumentWindows.h"

namespace {

// Built on the first call that finds nothing installed, then kept until the program ends, so
// references to it stay valid.
CDocumentWindows& defaultWindows()
{
    static CDocumentWindows windows;
    return windows;
}

// Not owned: nothing here deletes it, so an installed object must stay alive until another or null
// takes its place.
CDocumentWindows* g_installed = nullptr;

} // namespace

CDocumentWindows::~CDocumentWindows() = default;

bool CDocumentWindows::AddCreatedChar(int, uint32_t, bool)
{
    return false;
}

bool CDocumentWindows::RemoveCreatedChar(uint16_t)
{
    return false;
}

void CDocumentWindows::RefreshCharTableLayout() {}

QWidget* CDocumentWindows::OpenRelatedWindow(uint32_t)
{
    return nullptr;
}

void CDocumentWindows::SetRelatedCharacter(QWidget*, uint32_t) {}

QWidget* CDocumentWindows::OpenPreviewWindow(const QString&)
{
    return nullptr;
}

void CDocumentWindows::RefreshPreview(QWidget*) {}

bool CDocumentWindows::AskCharacterCode(CharacterCodeEntry&, QWidget*)
{
    return false;
}

bool CDocumentWindows::AskGaijiCode(GaijiCodeEntry&)
{
    return false;
}

bool CDocumentWindows::EditFontInfo(FontInfoValues&, bool)
{
    return false;
}

bool CDocumentWindows::EditKerning(CKivrelDoc&, int, bool)
{
    return false;
}

// True with the values untouched means the caller goes on with what it passed in, as if the wizard
// had been accepted unchanged.
bool CDocumentWindows::RunNewFontWizard(NewFontValues&)
{
    return true;
}

// No value, rather than 0, since 0 could be read as a face index.
std::optional<uint32_t> CDocumentWindows::ChooseCollectionFace(const SfntCollection&, const ByteReader&)
{
    return std::nullopt;
}

// Looks the pointer up on each call, so a reference kept across an install still names the earlier
// object.
CDocumentWindows& KvDocumentWindows()
{
    return g_installed ? *g_installed : defaultWindows();
}

// Returns the object it replaces so that a caller can put it back: installing A returns null,
// installing B then returns A, and installing A again restores it. Null brings back the defaults.
CDocumentWindows* InstallDocumentWindows(CDocumentWindows* windows)
{
    CDocumentWindows* previous = g_installed;
    g_installed = windows;
    return previous;
}

// ---- The font-file check ----

CFileCheckProgressWindow::~CFileCheckProgressWindow() = default;

// Callers must test the pointer, as a null one means the check runs with no progress window.
std::unique_ptr<CFileCheckProgressWindow> CDocumentWindows::OpenFileCheckProgress()
{
    return nullptr;
}

// ---- SVG files ----

QString CDocumentWindows::AskSvgImportPath(QWidget*)
{
    return QString();
}

QString CDocumentWindows::AskSvgExportPath(QWidget*)
{
    return QString();
}

// On this false the outline, the width reference and the text keep whatever the caller had in
// them.
bool CDocumentWindows::ReadSvgOutline(const QString&, uint16_t, uint16_t, std::vector<CGlyphPoint>&, uint16_t&,
                                      QString&)
{
    return false;
}

QByteArray CDocumentWindows::MakeSvgText(const std::vector<CGlyphPoint>&, uint16_t, uint16_t, uint16_t)
{
    return QByteArray();
}

bool CDocumentWindows::AskBoldThinAmount(int&)
{
    return false;
}

bool CDocumentWindows::EditThicknessFilterSettings(ThicknessFilterSettings&, bool)
{
    return false;
}

bool CDocumentWindows::EditHollowFilterSettings(HollowFilterSettings&, bool)
{
    return false;
}

bool CDocumentWindows::AskPointCoordinates(int&, int&)
{
    return false;
}

bool CDocumentWindows::EditPointInTable(int)
{
    return false;
}

bool CDocumentWindows::MovePointWithHandles(CCharData&, int, int, int)
{
    return false;
}

void CDocumentWindows::ExportWebFont(CKivrelDoc&, uint16_t, uint32_t, bool) {}

void CDocumentWindows::MakeCharListPdf(CKivrelDoc&) {}

void CDocumentWindows::MakeCharListText(CKivrelDoc&) {}

// ---- The point table ----

void CDocumentWindows::RefreshActivePointTable(bool) {}
bool CDocumentWindows::HasEmbeddedBitmapWindow() const { return false; }
void CDocumentWindows::ToggleEmbeddedBitmapWindow() {}

// Differs from the sync call below only in the flag it passes; with the default object both do
// nothing.
void RefreshActivePointTable()
{
    KvDocumentWindows().RefreshActivePointTable(false);
}

void SyncActivePointTable()
{
    KvDocumentWindows().RefreshActivePointTable(true);
}

void CDocumentWindows::RunOptionSheet(CKivrelDoc&, const EditOptionValues&) {}

void CDocumentWindows::RunCharInfoSheet(CKivrelDoc&, const CharInfoFill&) {}

void CDocumentWindows::RunPropoMetricsList(CKivrelDoc&, std::vector<GPOS_palt>, std::vector<GPOS_vpal>) {}

// No value is distinct from an empty string, which would count as a choice.
std::optional<QString> CDocumentWindows::ChooseNameGlyphFont(const QString&, const QString&)
{
    return std::nullopt;
}

bool CDocumentWindows::InsertInstalledFontOutline(CKivrelDoc&, int, const QString&, uint32_t)
{
    return false;
}

// ---- Glyph files of the import and export commands ----

bool CDocumentWindows::AskCsvExportPath(QString&, bool&) { return false; }
bool CDocumentWindows::AskCsvImportPath(QString&) { return false; }
bool CDocumentWindows::AskEmfImportPath(QString&) { return false; }
bool CDocumentWindows::AskBitmapImportPath(QString&, bool&) { return false; }
bool CDocumentWindows::AskImportFolder(QString&, bool&) { return false; }
bool CDocumentWindows::WriteGlyphCsv(const QString&, const std::vector<CGlyphPoint>&, int) { return false; }
// The message request is left as it came, so this failure brings no message of its own.
bool CDocumentWindows::ReadGlyphCsv(const QString&, std::vector<CGlyphPoint>&, int&, MessageRequest&) { return false; }
bool CDocumentWindows::TraceBitmapFile(const QString&) { return false; }
bool CDocumentWindows::OpenBitmapFile(const QString&) { return false; }
void CDocumentWindows::RunExportPlugIn(CKivrelDoc&, uint16_t, int) {}
