// The font document's File and Settings commands: saving, the font
// information sheet, kerning, the preview window, and when the import and
// export commands of the File menu are available.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "model/FontNameDerivation.h"
#include "platform/CodeConversion.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/WinApp.h"

#include <memory>
#include <tuple>

namespace {

constexpr unsigned ID_FONT_INFO = 32819;
constexpr unsigned ID_KERNING = 33183;
constexpr unsigned ID_PREVIEW = 33094;
// Imports that add contours to the active glyph.
constexpr unsigned kContourImports[] = {32863, 32879, 33154, 32871, 33067};
constexpr unsigned ID_CHAR_LIST_PDF = 32900;
constexpr unsigned ID_WEB_FONT_EXPORT = 33070;
constexpr unsigned ID_CHAR_LIST_TEXT = 33174;

const char* const kGaijiNotLinked = "フォントにリンクされていない外字のためプレビューできません。\n[ファイル]メニューの[外字の作成]コマンドでフォントにリンクしてください。\n";
const char* const kAskTemporaryInstall =
    "フォントがパソコンにインストール済みか一時的にインストールされていないとプレビューできません。\n一時的にインストールしますか？\nアンインストールは[ファイル]メニューの[一時的にインストールする]をもう一度行うか、プログラムを終了してください。";

} // namespace

void CKivrelDoc::AddFileCommands()
{
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnUpdateCommandUI(ID_FILE_SAVE, [this](CCmdUI* cmdUI) { cmdUI->Enable(CanFileSave()); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnUpdateCommandUI(ID_FILE_SAVE_AS,
                      [this](CCmdUI* cmdUI) { cmdUI->Enable(!KvDocumentShell().state.bGaijiMode && m_bEditable); });
    OnCommand(ID_FONT_INFO, [this] { OnFontInfo(); });
    OnCommand(ID_KERNING, [this] { OnKerning(); });
    OnUpdateCommandUI(ID_KERNING, [this](CCmdUI* cmdUI) { cmdUI->Enable(FindTable(SfntTag::GPOS) != nullptr); });
    OnCommand(ID_PREVIEW, [this] { OnPreview(); });
    OnUpdateCommandUI(ID_PREVIEW, [this](CCmdUI* cmdUI) { cmdUI->SetCheck(IsPreviewWindowShown() ? 1 : 0); });
    for (unsigned id : kContourImports) {
        OnUpdateCommandUI(id, [this](CCmdUI* cmdUI) {
            if (GetActiveEditView())
                cmdUI->Enable(ActiveGlyphContourClosed());
        });
    }
    OnUpdateCommandUI(ID_CHAR_LIST_PDF, [](CCmdUI* cmdUI) { cmdUI->Enable(!KvDocumentShell().state.bGaijiMode); });
    OnUpdateCommandUI(ID_WEB_FONT_EXPORT, [](CCmdUI* cmdUI) { cmdUI->Enable(true); });
    OnCommand(ID_WEB_FONT_EXPORT, [this] { OnExportWebFont(); });
    OnCommand(ID_CHAR_LIST_PDF, [this] {
        if (!KvDocumentShell().state.bGaijiMode)
            KvDocumentWindows().MakeCharListPdf(*this);
    });
    OnCommand(ID_CHAR_LIST_TEXT, [this] { KvDocumentWindows().MakeCharListText(*this); });
}

bool CKivrelDoc::CanFileSave() const
{
    return m_bEditable && CanSaveOverFile() && IsModified();
}

void CKivrelDoc::OnFileSave()
{
    if (!m_bEditable || !CanSaveOverFile())
        return;
    if (!DoFileSave())
        return;
    if (m_bTemporaryInstalled) {
        UninstallTemporaryFont(false);
        // No tick over a font that is not installed.
        m_bTemporaryInstalled = InstallTemporaryFont();
    }
    RefreshPreviewWindow();
}

void CKivrelDoc::OnFileSaveAs()
{
    if (KvDocumentShell().state.bGaijiMode || !m_bEditable)
        return;
    DoSave(QString(), true);
    // The font now has a file of its own.
    if (m_bSaved) {
        m_bInstalledFont = false;
        m_bSystemFolder = false;
    }
    RefreshPreviewWindow();
}

bool CKivrelDoc::ActiveGlyphContourClosed() const
{
    // Only a contour still being drawn counts as open.
    return GetActiveOutlineState() != 2;
}

FontInfoValues CKivrelDoc::MakeFontInfoValues() const
{
    FontInfoValues values;
    values.fontKind = m_FontKind;
    values.editable = m_bEditable;
    values.installedFont = m_bInstalledFont;
    values.systemFolder = m_bSystemFolder;
    values.singleCharFont = m_bSingleCharFont;
    values.unitsPerEm = m_head.unitsPerEm;
    values.ascent = m_Ascent;
    values.descent = m_Descent;
    values.winShownAscent = m_Ascent;
    values.winShownDescent = m_Descent;
    values.lineGap = m_hhea.lineGap;
    values.usWinAscent = m_OS2.usWinAscent;
    values.usWinDescent = m_OS2.usWinDescent;
    values.weightClass = m_OS2.usWeightClass;
    values.names = m_Names;
    values.syncedFullName = m_Names.fullName;
    values.typoFamilyGiven = TypoFamilyLanguagesOf(m_name);
    return values;
}

void CKivrelDoc::OnFontInfo()
{
    const FontInfoValues before = MakeFontInfoValues();
    FontInfoValues after = before;
    if (!KvDocumentWindows().EditFontInfo(after, KvDocumentShell().state.bGaijiMode))
        return;
    ApplyFontInfo(before, after);
}

void CKivrelDoc::ApplyFontInfo(const FontInfoValues& before, const FontInfoValues& after)
{
    if (after == before)
        return;
    // The sheet's derived names were already filled when the user opened the
    // name table; only a full name changed since then renames the others.
    FontNameStrings& names = m_Names;
    const QString licence = names.licenseDescription, installedFace = names.installedFaceName;
    names = DeriveFontNames(after.names, after.syncedFullName, after.typoFamilyGiven);
    names.licenseDescription = licence;
    names.installedFaceName = installedFace;

    // Latin and symbol fonts are edited in English alone. A Japanese name
    // that only stood in for the English one follows it; one the font gives
    // in Japanese is no copy of it, and stays as the user cannot edit it.
    if (m_FontKind == FontKind::Latin || m_FontKind == FontKind::Symbol) {
        for (NameStringPair FontNameStrings::*pair :
             {&FontNameStrings::fullName, &FontNameStrings::copyright, &FontNameStrings::family, &FontNameStrings::typoFamily,
              &FontNameStrings::typoSubfamily, &FontNameStrings::uniqueId, &FontNameStrings::trademark,
              &FontNameStrings::manufacturer, &FontNameStrings::designer}) {
            const NameStringPair& was = before.names.*pair;
            if (was.japanese == was.english)
                (names.*pair).japanese = (names.*pair).english;
        }
    }

    ApplyFontInfoMetrics(before, after);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);

    if (!KvDocumentShell().state.bGaijiMode)
        ShowFrameTitle();
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->setWindowTitle(QStringLiteral("文字一覧 - ") + names.fullName.japanese);
}

void CKivrelDoc::ApplyFontInfoMetrics(const FontInfoValues& before, const FontInfoValues& after)
{
    // Each value is written only where the user changed it: a font whose
    // hhea and OS/2 ascenders differ keeps both while its names are edited.
    const auto verticalMetrics = [](const FontInfoValues& v) {
        return std::tie(v.ascent, v.descent, v.winShownAscent, v.winShownDescent, v.usWinAscent, v.usWinDescent);
    };
    if (verticalMetrics(after) != verticalMetrics(before))
        ApplyFontInfoAscentDescent(before, after);
    if (after.lineGap != before.lineGap) {
        m_hhea.lineGap = int16_t(after.lineGap);
        m_OS2.sTypoLineGap = int16_t(after.lineGap);
        if (FindTable(SfntTag::vhea))
            m_vhea.vertTypoLineGap = int16_t(after.lineGap);
    }
    if (after.weightClass != before.weightClass)
        m_OS2.usWeightClass = uint16_t(after.weightClass);
}

void CKivrelDoc::ApplyFontInfoAscentDescent(const FontInfoValues& before, const FontInfoValues& after)
{
    m_hhea.ascender = int16_t(after.ascent);
    m_OS2.sTypoAscender = int16_t(after.ascent);
    m_hhea.descender = int16_t(-after.descent);
    m_OS2.sTypoDescender = int16_t(-after.descent);
    // The usWin values follow the ascent and descent unless the user left
    // those alone and set the usWin values apart.
    // The reference pair is what the detail dialog last agreed with.
    const bool metricsKept = after.ascent == after.winShownAscent && after.descent == after.winShownDescent;
    m_OS2.usWinAscent = uint16_t(metricsKept ? after.usWinAscent : after.ascent);
    m_OS2.usWinDescent = uint16_t(metricsKept ? after.usWinDescent : after.descent);

    const int shift = after.ascent - before.ascent;
    if (shift != 0) {
        for (CCharData& record : m_CharData)
            record.m_VertOriginY = int16_t(record.m_VertOriginY + shift);
        m_VORG.defaultVertOriginY = int16_t(after.ascent);
        for (sfnt_vorg_vertOriginYMetrics& record : m_VORG.vertOriginYMetrics)
            record.vertOriginY = int16_t(record.vertOriginY + shift);
        if (FindTable(SfntTag::vmtx)) {
            FontFileView file;
            for (size_t glyph = 0; glyph < m_CharData.size(); ++glyph)
                if (GlyphHasOutline(uint16_t(glyph), file))
                    SetTopSideBearing(uint16_t(glyph), int16_t(GetTopSideBearing(uint16_t(glyph)) + shift));
        }
    }
    m_Ascent = uint16_t(after.ascent);
    m_Descent = uint16_t(after.descent);
}

void CKivrelDoc::OnKerning()
{
    const CGlyphViewLink* view = GetActiveEditView();
    if (!view)
        return;
    if (const QString notice = GposOverCapacityNotice(); !notice.isEmpty())
        KvMessageBox(notice, MB_OK | MB_ICONWARNING);
    TellGposDamageOnce();
    // OK counts as a change only where the stores differ from before.
    const GposStoreSnapshot before = CurrentGposStores();
    if (KvDocumentWindows().EditKerning(*this, view->GetShownGlyph(), m_FontKind == 1) && CurrentGposStores() != before)
        SetModifiedFlag(true);
}

void CKivrelDoc::OnPreview()
{
    if (m_pPreviewWnd) {
        if (!ShowAgainIfTakenOffScreen(*m_pPreviewWnd))
            m_pPreviewWnd->close();
        return;
    }
    if (!m_bInstalledFont && !m_bTemporaryInstalled) {
        if (KvDocumentShell().state.bGaijiMode) {
            if (!IsGaijiModeActive()) {
                KvMessageBox(QString::fromUtf8(kGaijiNotLinked));
                return;
            }
        } else {
            if (KvMessageBox(QString::fromUtf8(kAskTemporaryInstall), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            if (!ToggleTemporaryInstall())
                return;
        }
    }
    const QString name = m_Names.fullName.japanese.isEmpty() ? m_Names.fullName.english : m_Names.fullName.japanese;
    m_pPreviewWnd = KvDocumentWindows().OpenPreviewWindow(name);
    if (m_pPreviewWnd)
        FollowWindowInCommandStates(*m_pPreviewWnd);
}

bool CKivrelDoc::IsPreviewWindowShown() const
{
    return m_pPreviewWnd && !IsTakenOffScreen(*m_pPreviewWnd);
}

void CKivrelDoc::OnExportWebFont()
{
    const CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return;
    const uint16_t glyph = uint16_t(view->GetShownGlyph());
    uint32_t code = GetActiveViewCode();
    if (code == 0) {
        uint32_t selector = 0;
        GetGlyphUnicodeAndSelector(glyph, code, selector);
    }
    KvDocumentWindows().ExportWebFont(*this, glyph, code, KvDocumentShell().state.bGaijiMode);
}
