/*
 * Opens the windows, dialogs and property sheets a font document asks for and carries their
 * results back. Dialogs that edit the caller's values are filled from them, run modally, and
 * copied back only after being accepted, so cancelling leaves the caller's values as they were.
 * The class keeps no state: the main window, its active child and the character table are looked
 * up on each call, and where one is missing the request generally does nothing or reports failure.
 * SVG, PDF, text and web-font work is handed to functions of the exchange wing.
 */
#include "app/AppDocumentWindows.h"

#include "app/ChildFrame.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "app/DpiKinds.h"
#include "app/MainFrame.h"
#include "app/WindowPlacement.h"

#include "app/MyApp.h"
#include "platform/AskingFileDialog.h"
#include "platform/DocTemplate.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "app/ChildFrame.h"

#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableWnd.h"
#include "chartable/InputCodeDlg.h"
#include "chartable/InputNumDlg.h"
#include "editor/EditSetBoldThinDlg.h"
#include "editor/FilterEnvOutlineDlg.h"
#include "editor/FilterEnvThicknessDlg.h"
#include "editor/GridView.h"
#include "editor/PasteSources.h"
#include "editor/SelectionTransform.h"
#include "exchange/CollectionFaceDialog.h"
#include "exchange/FileCheckProgressDlg.h"
#include "exchange/ImportNameGlyphDlg.h"
#include "exchange/MakeTableTextFileDlg.h"
#include "exchange/PDFTableFileDialog.h"
#include "exchange/SvgExport.h"
#include "exchange/SvgImport.h"
#include "exchange/WebFontExport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"
#include "sheets/FontInfoSheet.h"
#include "sheets/KerningSheet.h"
#include "sheets/NewFontSheet.h"
#include "sheets/OptionSheet.h"
#include "sheets/GPOSPropoMetricsDlg.h"
#include "sheets/SetCharInfoSheet.h"
#include "sysfonts/GlyphPreviewWnd.h"
#include "sysfonts/SelectGaijiCodeDlg.h"

#include <QFileDialog>
#include <QPointer>
#include <QToolBar>

#include <memory>

namespace {

// The property sheets run with this font and size through DoModalWithFont; the plain dialogs use
// DoModal and do not take it.
const QString kDialogFont = QStringLiteral("MS UI Gothic");
constexpr int kDialogFontSize = 9;

// The preview window's placement, kept apart from the main window's.
const QString kPreviewPlacementSection = QStringLiteral("PreviewWnd");
const QString kPreviewPlacementValue = QStringLiteral("WindowPos");
constexpr unsigned kViewCreationFailedId = 61241;

// Returns true when a stored placement could be parsed, even if its position was off the desktop
// and therefore not used; the window is shown in that case too. On false the window has been
// neither moved nor shown, so that is left to the caller.
bool ApplySavedPreviewPlacement(QWidget& window, const QWidget* mainFrame)
{
    QString text;
    if (!ReadSettingString(kPreviewPlacementSection, kPreviewPlacementValue, text))
        return false;
    const std::optional<WindowPlacement> saved = ParseWindowPlacement(text);
    if (!saved)
        return false;
    // A place on a monitor that is gone keeps the first place instead.
    if (const std::optional<QRect> rect = PlacementOnDesktop(*saved, DesktopArea()))
        PlaceAtSavedPlace(window, *rect, mainFrame);
    if (saved->showCmd == kShowMaximized)
        window.showMaximized();
    else
        window.showNormal();
    return true;
}

// Must write the same section, value and text format that ApplySavedPreviewPlacement reads, or the
// next preview loses its place.
void SavePreviewPlacement(const QWidget& window)
{
    WriteSettingString(kPreviewPlacementSection, kPreviewPlacementValue,
                       FormatWindowPlacement(CaptureWindowPlacement(window)));
}

// Null when no table is recorded or the recorded window is of another class, so callers have to
// test the result.
CCharTableWnd* CharTable()
{
    return dynamic_cast<CCharTableWnd*>(KvDocumentShell().state.pCharTableWnd.data());
}

} // namespace

bool CAppDocumentWindows::AddCreatedChar(int codeKind, uint32_t code, bool vertical)
{
    CCharTableWnd* table = CharTable();
    // A missing table and a refusal by the table both come back as false; the caller cannot tell
    // them apart.
    return table && table->AddCreatedChar(codeKind, code, vertical ? 1 : 0) != 0;
}

bool CAppDocumentWindows::RemoveCreatedChar(uint16_t glyph)
{
    CCharTableWnd* table = CharTable();
    return table && table->RemoveCreatedChar(glyph);
}

void CAppDocumentWindows::RefreshCharTableLayout()
{
    if (CCharTableWnd* table = CharTable())
        table->RefreshLayout();
}

QWidget* CAppDocumentWindows::OpenRelatedWindow(uint32_t unicode)
{
    // The document takes the window; closing it does not delete it.
    CMDIFrameWnd* frame = AfxGetMainWnd();
    // doc stays null without a frame or when the active document is not a CKivrelDoc, and is
    // handed to Update like that.
    auto* doc = frame ? dynamic_cast<CKivrelDoc*>(frame->GetActiveDocument()) : nullptr;
    auto window = std::make_unique<CBushuRelationshipWnd>();
    // Until Update succeeds the unique_ptr owns the window, so a failure destroys it and the
    // caller gets null. Only release() at the end passes ownership on.
    if (!window->Update(true, unicode, frame, 0, doc))
        return nullptr;
    window->ShowAtSavedPlacement();
    return window.release();
}

void CAppDocumentWindows::SetRelatedCharacter(QWidget* window, uint32_t unicode)
{
    // The cast also filters out a null pointer or a window of another class, which are then
    // ignored.
    if (auto* related = dynamic_cast<CBushuRelationshipWnd*>(window))
        related->SetCharacter(unicode, -1);
}

// Works in a fixed order: create the window, attach the placement and help hooks, give up
// ownership, then restore the placement. The hooks come before RestoreWindowPlacement so that they
// are already there when the window is placed.
QWidget* CAppDocumentWindows::OpenPreviewWindow(const QString&)
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    auto preview = std::make_unique<CGlyphPreviewWnd>();
    // 16 by 16 is the fallback; otherwise the first toolbar found in the main frame sets the size,
    // which keeps the preview's icons in step with it.
    QSize iconSize(16, 16);
    if (mainFrame) {
        if (const auto* bar = mainFrame->findChild<QToolBar*>())
            iconSize = bar->iconSize();
    }
    if (!preview->CreatePreviewWindow(mainFrame ? qobject_cast<CKivrelDoc*>(mainFrame->GetActiveDocument()) : nullptr,
                                      mainFrame, iconSize)) {
        KvMessageBoxId(kViewCreationFailedId, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    // The callback outlives this call, so it holds the main frame through a QPointer: if the frame
    // is destroyed first, the callback sees null instead of a dangling pointer.
    preview->m_applySavedPlacement = [mainFrame = QPointer<const QWidget>(mainFrame)](QWidget& window) {
        return ApplySavedPreviewPlacement(window, mainFrame.data());
    };
    preview->m_savePlacement = SavePreviewPlacement;
    if (mainFrame)
        preview->m_help = [] { ShowHelp(HelpContext::kGlyphPreview); };
    // The window deletes itself when it closes.
    CGlyphPreviewWnd* window = preview.release();
    window->RestoreWindowPlacement();
    return window;
}

void CAppDocumentWindows::RefreshPreview(QWidget* window)
{
    if (auto* preview = dynamic_cast<CGlyphPreviewWnd*>(window))
        preview->UpdateCurrentChar();
}

// Only the code kind and the vertical flag seed the dialog. The entry's code and selector are pure
// results, so values the caller puts there are not shown.
bool CAppDocumentWindows::AskCharacterCode(CharacterCodeEntry& entry, QWidget* parent)
{
    CInputCodeDlg dialog(parent);
    dialog.m_nInputKind = entry.codeKind;
    dialog.m_bVertical = entry.vertical ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return false;
    entry.codeKind = dialog.m_nInputKind;
    entry.vertical = dialog.m_bVertical != 0;
    entry.code = dialog.m_nCode;
    entry.selector = dialog.m_nSelector;
    return true;
}

// The font file, file name and glyph count are input only; the kind and code go both ways.
bool CAppDocumentWindows::AskGaijiCode(GaijiCodeEntry& entry)
{
    CSelectGaijiCodeDlg picker;
    picker.m_strFontFile = entry.fontFile;
    picker.m_nCodeKind = entry.codeKind;
    picker.m_nGlyphs = entry.glyphCount;
    picker.m_strFileName = entry.fileName;
    picker.m_dwCode = entry.code;
    if (picker.DoModal() != IDOK)
        return false;
    // A kind switched in the picker counts only with the choice: キャンセル
    // leaves the stored kind as it was.
    entry.codeKind = picker.m_nCodeKind;
    entry.code = picker.m_dwCode;
    return true;
}

bool CAppDocumentWindows::EditFontInfo(FontInfoValues& values, bool gaijiMode)
{
    // The DPI class is set on CSheetPage itself, not on one sheet, and before the sheet is
    // constructed, so the pages do not start out with an earlier value.
    CSheetPage::SetDpiClass(DpiKindFromDpi(ScreenHorizontalDpi()));
    CFontInfoSheet sheet(QStringLiteral("フォント情報"), AfxGetMainWnd());
    sheet.m_values = values;
    // Removing pages does not narrow the result: the whole values structure is still copied back
    // on OK.
    if (gaijiMode)
        sheet.RemoveNamePages();
    if (sheet.DoModalWithFont(kDialogFont, kDialogFontSize) != IDOK)
        return false;
    values = sheet.m_values;
    return true;
}

// The pages receive the document itself rather than a copy of values, so nothing is written back
// here. The result only tells whether the sheet was closed with OK.
bool CAppDocumentWindows::EditKerning(CKivrelDoc& document, int glyph, bool horizontalOnly)
{
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&document);
    sheet.m_groupPage.SetDocument(&document);
    sheet.m_charPage.SetCurrentGlyph(glyph);
    if (horizontalOnly) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    return sheet.DoModalWithFont(kDialogFont, kDialogFontSize) == IDOK;
}

bool CAppDocumentWindows::RunNewFontWizard(NewFontValues& values)
{
    CSheetPage::SetDpiClass(DpiKindFromDpi(ScreenHorizontalDpi()));
    CNewFontSheet wizard(AfxGetMainWnd());
    wizard.m_values = values;
    // A finished wizard returns ID_WIZFINISH, not IDOK; testing for IDOK as the other sheets do
    // would discard the result.
    if (wizard.DoModalWithFont(kDialogFont, kDialogFontSize) != ID_WIZFINISH)
        return false;
    values = wizard.m_values;
    return true;
}

std::optional<uint32_t> CAppDocumentWindows::ChooseCollectionFace(const SfntCollection& collection,
                                                                  const ByteReader& file)
{
    CFontNumberDlg dialog(nullptr);
    dialog.m_Collection = collection;
    dialog.m_File = file;
    // A negative number means no face was chosen. It has to be caught before the cast, where -1
    // would turn into face 4294967295.
    if (dialog.DoModal() != IDOK || dialog.m_nFontNumber < 0)
        return std::nullopt;
    return uint32_t(dialog.m_nFontNumber);
}

namespace {

// Wraps the progress dialog in the interface the document knows. The adapter owns the dialog, so
// the caller ends the display by destroying the adapter.
class CFileCheckProgressAdapter final : public CFileCheckProgressWindow {
public:
    explicit CFileCheckProgressAdapter(QWidget* owner) : m_dialog(std::make_unique<CValidateProgressDlg>(owner))
    {
        // The dialog is both sender and context object, so the connection disappears with it. The
        // owner is captured as a plain pointer and has to outlive the dialog.
        QObject::connect(m_dialog.get(), &CValidateProgressDlg::cancelRequested, m_dialog.get(),
                         [owner] { PostKvMessage(owner, WM_USER + 111); });
        m_dialog->Create();
    }
    void SetProgress(int glyph, int percentage) override { m_dialog->SetProgress(glyph, percentage); }

private:
    std::unique_ptr<CValidateProgressDlg> m_dialog;
};

} // namespace

std::unique_ptr<CFileCheckProgressWindow> CAppDocumentWindows::OpenFileCheckProgress()
{
    return std::make_unique<CFileCheckProgressAdapter>(AfxGetMainWnd());
}

// ---- SVG files ----

namespace {

// Two semicolons separate the filter entries. The text is held as UTF-8 bytes, so it needs
// QString::fromUtf8 to keep the Japanese names intact.
const char* const kSvgFilter = "SVGファイル (*.svg);;すべてのファイル (*)";

} // namespace

QString CAppDocumentWindows::AskSvgImportPath(QWidget* parent)
{
    // Returns an empty string when the user cancels; the export dialog below keeps to the same
    // convention.
    return QFileDialog::getOpenFileName(parent ? parent : AfxGetMainWnd(), QString(), QString(),
                                        QString::fromUtf8(kSvgFilter));
}

QString CAppDocumentWindows::AskSvgExportPath(QWidget* parent)
{
    AskingFileDialog dialog(parent ? parent : AfxGetMainWnd(), QString(), QString(), QString::fromUtf8(kSvgFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "glyph" becomes "glyph.svg".
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

bool CAppDocumentWindows::ReadSvgOutline(const QString& path, uint16_t ascent, uint16_t descent,
                                         std::vector<CGlyphPoint>& points, uint16_t& advanceWidth,
                                         QString& refusal)
{
    // On failure points and advanceWidth keep their old contents, and the reader is given refusal
    // to explain why. Both are replaced together only once the whole outline has been read.
    std::optional<SvgImportedOutline> outline = ReadSvgOutlineFile(path, ascent, descent, &refusal);
    if (!outline)
        return false;
    points = std::move(outline->points);
    advanceWidth = outline->advanceWidth;
    return true;
}

QByteArray CAppDocumentWindows::MakeSvgText(const std::vector<CGlyphPoint>& outline, uint16_t advanceWidth,
                                            uint16_t ascent, uint16_t descent)
{
    return MakeSvgFileText(outline, advanceWidth, ascent, descent);
}

bool CAppDocumentWindows::AskBoldThinAmount(int& amount)
{
    CEditSetBoldThinDlg dialog(AfxGetMainWnd());
    dialog.m_nValue = amount;
    if (dialog.DoModal() != IDOK)
        return false;
    amount = dialog.m_nValue;
    return true;
}

bool CAppDocumentWindows::EditThicknessFilterSettings(ThicknessFilterSettings& settings, bool run)
{
    CFilterEnvThicknessDlg dialog(settings, run, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    settings = dialog.m_Settings;
    return true;
}

bool CAppDocumentWindows::EditHollowFilterSettings(HollowFilterSettings& settings, bool run)
{
    CFilterEnvOutlineDlg dialog(settings, run, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    settings = dialog.m_Settings;
    return true;
}

bool CAppDocumentWindows::AskPointCoordinates(int& x, int& y)
{
    CInputNumDlg dialog(AfxGetMainWnd());
    dialog.m_nX = x;
    dialog.m_nY = y;
    if (dialog.DoModal() != IDOK)
        return false;
    x = dialog.m_nX;
    y = dialog.m_nY;
    return true;
}

// False means there is no visible point table to edit in, so the caller can ask for the
// coordinates another way. Only a directly active glyph window counts here: with its
// embedded-bitmap window active the cast fails and the result is false.
bool CAppDocumentWindows::EditPointInTable(int point)
{
    CMDIFrameWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CChildFrame*>(main ? main->MDIGetActive() : nullptr);
    if (!frame || !frame->IsPointTableShown())
        return false;
    // The point's row is edited in the table, not in the number dialog.
    frame->CommitPointTableEdit();
    // An edit still open in another cell has been committed by now, so it is not lost when editing
    // moves. The point's index serves directly as the table row, which is scrolled into view
    // before its editor opens.
    if (CGridView* table = frame->pointTable()) {
        table->EnsureRowVisible(point);
        table->BeginEdit(point, true);
    }
    return true;
}

bool CAppDocumentWindows::MovePointWithHandles(CCharData& glyph, int point, int x, int y)
{
    // The member of the same name hides the global function, so the :: is needed to reach the
    // version with six arguments.
    return ::MovePointWithHandles(glyph, point, x, y, true, true);
}

// ---- Exports of the exchange wing ----

void CAppDocumentWindows::ExportWebFont(CKivrelDoc& document, uint16_t glyph, uint32_t code, bool gaijiMode)
{
    RunWebFontExportCommand(document, glyph, code, gaijiMode, AfxGetMainWnd());
}

void CAppDocumentWindows::MakeCharListPdf(CKivrelDoc& document)
{
    // Gaiji mode is read from the shared shell state at the time of the call, whereas
    // ExportWebFont gets it from its caller.
    RunCharListPdfCommand(document, KvDocumentShell().state.bGaijiMode, AfxGetMainWnd());
}

void CAppDocumentWindows::MakeCharListText(CKivrelDoc& document)
{
    RunCharListTextCommand(document, AfxGetMainWnd());
}

// ---- The point table ----

void CAppDocumentWindows::RefreshActivePointTable(bool commitEdit)
{
    CMDIFrameWnd* main = AfxGetMainWnd();
    if (auto* frame = main ? dynamic_cast<CChildFrame*>(main->MDIGetActive()) : nullptr)
        frame->RefreshPointTable(commitEdit);
}

void CAppDocumentWindows::RunOptionSheet(CKivrelDoc& document, const EditOptionValues& values)
{
    CSheetPage::SetDpiClass(DpiKindFromDpi(ScreenHorizontalDpi()));
    // KeptBy returns a reference to a sheet that is not local to this call and may still hold
    // values from an earlier run. Fill therefore has to come before the sheet is shown. Nothing is
    // read back here, not even whether it was accepted.
    COptionSheet& sheet = COptionSheet::KeptBy(document, AfxGetMainWnd());
    sheet.Fill(values);
    sheet.SetDpiButtonSizeKind(DpiToButtonSizeKind(ScreenHorizontalDpi()));
    sheet.DoModalWithFont(kDialogFont, kDialogFontSize);
}

void CAppDocumentWindows::RunCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill)
{
    // As with the option sheet, the sheet outlasts this call, so it is refilled before each run.
    CSetCharInfoSheet& sheet = CSetCharInfoSheet::KeptBy(document, AfxGetMainWnd());
    sheet.Fill(fill);
    sheet.DoModalWithFont(kDialogFont, kDialogFontSize);
}

void CAppDocumentWindows::RunPropoMetricsList(CKivrelDoc& document, std::vector<GPOS_palt> palt,
                                              std::vector<GPOS_vpal> vpal)
{
    CGPOSPropoMetricsDlg dialog(AfxGetMainWnd());
    // The lists arrive by value and are moved on, so the dialog has its own entries without a
    // second copy.
    dialog.m_aPalt = std::move(palt);
    dialog.m_aVpal = std::move(vpal);
    dialog.SetDocument(&document);
    dialog.DoModal();
}

namespace {

// The glyph window the command is for: the active one, or the one whose
// embedded-bitmap window is active.
CChildFrame* ActiveGlyphFrame()
{
    const CMDIFrameWnd* main = AfxGetMainWnd();
    QWidget* active = main ? main->MDIGetActive() : nullptr;
    // An embedded-bitmap window leads back to the glyph window it belongs to. With a window of
    // another kind active, or none, the final cast yields null.
    if (auto* embedded = dynamic_cast<CChildFrameEmbeddedBitmap*>(active))
        return embedded->glyphFrame();
    return dynamic_cast<CChildFrame*>(active);
}

} // namespace

bool CAppDocumentWindows::HasEmbeddedBitmapWindow() const
{
    const CChildFrame* frame = ActiveGlyphFrame();
    return frame && frame->m_pEmbeddedBitmapFrame;
}

void CAppDocumentWindows::ToggleEmbeddedBitmapWindow()
{
    CChildFrame* frame = ActiveGlyphFrame();
    if (!frame)
        return;
    // The glyph frame's pointer is the only record of whether the bitmap window is open. This
    // method reads it but neither sets nor clears it, so the opening and closing windows have to
    // keep it current for HasEmbeddedBitmapWindow to be right.
    if (frame->m_pEmbeddedBitmapFrame) {
        frame->m_pEmbeddedBitmapFrame->close();
        return;
    }
    // If the application is of another class or has no such template, the toggle quietly does
    // nothing.
    if (auto* app = dynamic_cast<CMyApp*>(AfxGetApp()); app && app->m_pEmbeddedBitmapTemplate)
        app->m_pEmbeddedBitmapTemplate->OpenDocumentFile(QString(), true);
}

std::optional<QString> CAppDocumentWindows::ChooseNameGlyphFont(const QString& text, const QString& faceName)
{
    CImportNameGlyphDlg dialog(text, faceName, AfxGetMainWnd());
    // Accepting without a face name counts as cancelling, so a returned name is never empty.
    if (dialog.DoModal() != QDialog::Accepted || dialog.FaceName().isEmpty())
        return std::nullopt;
    return dialog.FaceName();
}

bool CAppDocumentWindows::InsertInstalledFontOutline(CKivrelDoc& document, int glyph, const QString& faceName,
                                                      uint32_t code)
{
    return InsertSystemFontOutline(document, glyph, faceName, code, true, 0);
}
