// A new font: its names and metrics from the new-font wizard (or fixed ones
// for the batch tools and automation), its tables from the template font of
// the chosen character collection, and its first glyph made current.

#include "formats/CffReader.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/TempFiles.h"
#include "platform/WinApp.h"

#include <QDate>

#include <array>

namespace {

// ChooseNewFontNames hands one of these two codes back, and PrepareNewFontGlyphs makes its glyph
// the current one. U+3042 is the hiragana あ; U+F041 lies in the Private Use Area.
constexpr uint32_t kFirstCode = 0x3042;
constexpr uint32_t kBatchFirstCode = 0xF041;
const QString kSettingsSection = QStringLiteral("Settings");
const QString kNoticeJapaneseValue = QStringLiteral("NoticeJapanese");
const QString kNoticeEnglishValue = QStringLiteral("NoticeEnglish");

// Full name, family, unique ID and trademark of one language bear the full name.
void SetFullNames(FontNameStrings& names, const QString& japanese, const QString& english)
{
    for (NameStringPair* pair : {&names.fullName, &names.family, &names.uniqueId, &names.trademark}) {
        pair->japanese = japanese;
        pair->english = english;
    }
    // The English name goes in unaltered; for a font with no names as read, PrepareNamesForSave
    // later puts it through CleanPostScriptName.
    names.postScriptName = english;
    names.subfamily = QStringLiteral("Regular");
}

// Kind 0 gives supplement 3 and kind 2 gives 7; any other value, known or not, falls to 4.
int SupplementOfWizardKind(int kind)
{
    switch (kind) {
    case 0: return 3;
    case 2: return 7;
    default: return 4;
    }
}

} // namespace

// Tries the batch tools, then automation, then the wizard, and returns false only when the wizard
// is not completed. The batch branch sets nothing but firstCode, so the caller must give
// supplement, ascender and descender usable values beforehand.
bool CKivrelDoc::ChooseNewFontNames(int& supplement, int& ascender, int& descender, uint32_t& firstCode)
{
    MainFrameState& frame = KvDocumentShell().state;
    const QString version = QStringLiteral("Version 1.00");
    if (frame.bBatchCopy) {
        const QString name = QStringLiteral("KivrelFont");
        SetFullNames(m_Names, name, name);
        m_Names.version = version;
        m_Names.copyright = {frame.noticeEnglish, frame.noticeEnglish};
        firstCode = kBatchFirstCode;
        return true;
    }
    if (frame.bAutomation) {
        supplement = frame.nNewFileKind == 0 ? 3 : 4;
        SetFullNames(m_Names, QStringLiteral("書体名未設定"), QStringLiteral("KivrelFont"));
        m_Names.version = version;
        m_Names.copyright = {frame.noticeJapanese, frame.noticeEnglish};
        // The descender is passed as a positive depth; ApplyNewFontMetrics negates it where a
        // table wants it below the baseline.
        ascender = 880;
        descender = 120;
        firstCode = kFirstCode;
        return true;
    }

    NewFontValues wizard;
    wizard.kind = 0;
    wizard.ascent = 880;
    wizard.descent = 120;
    wizard.fullNameJapanese = QStringLiteral("書体名未設定");
    wizard.fullNameEnglish = QStringLiteral("KivrelFont");
    ReadSettingString(kSettingsSection, kNoticeJapaneseValue, frame.noticeJapanese);
    ReadSettingString(kSettingsSection, kNoticeEnglishValue, frame.noticeEnglish);
    // Until the user has entered a copyright, one that the wizard accepts.
    const QString firstNotice = QStringLiteral("Copyright (c) %1").arg(QDate::currentDate().year());
    // A notice made only of blanks counts as not entered.
    if (frame.noticeJapanese.trimmed().isEmpty())
        frame.noticeJapanese = firstNotice;
    if (frame.noticeEnglish.trimmed().isEmpty())
        frame.noticeEnglish = firstNotice;
    wizard.copyrightJapanese = frame.noticeJapanese;
    wizard.copyrightEnglish = frame.noticeEnglish;
    wizard.version = version;
    if (!KvDocumentWindows().RunNewFontWizard(wizard))
        return false;

    // The names are set only after the wizard has been accepted, so cancelling leaves m_Names and
    // the stored notices as they were.
    supplement = SupplementOfWizardKind(wizard.kind);
    SetFullNames(m_Names, wizard.fullNameJapanese, wizard.fullNameEnglish);
    m_Names.version = wizard.version;
    m_Names.copyright = {wizard.copyrightJapanese, wizard.copyrightEnglish};
    // The accepted notices go to the shared frame state as well as the settings, because the batch
    // and automation branches read them from the frame.
    frame.noticeJapanese = wizard.copyrightJapanese;
    frame.noticeEnglish = wizard.copyrightEnglish;
    WriteSettingString(kSettingsSection, kNoticeJapaneseValue, frame.noticeJapanese);
    WriteSettingString(kSettingsSection, kNoticeEnglishValue, frame.noticeEnglish);
    ascender = wizard.ascent;
    descender = wizard.descent;
    firstCode = kFirstCode;
    return true;
}

// Fails with a message when the file can't be opened or a read throws ByteReadError. Tables read
// before the failure stay in the document, so a false result leaves it partly filled.
bool CKivrelDoc::ReadTemplateFont(const QString& path)
{
    FontFileView view;
    FileException error;
    if (!view.Open(path, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    CDocumentShell& shell = KvDocumentShell();
    const ByteReader file = view.Reader();
    try {
        DetectSfntFileKind(file);
        // The offset table and then the directory have to come first, since the FindTable calls
        // below depend on them.
        ReadOffsetTable(file);
        shell.SetStatusProgress(1, 10, nullptr);
        ReadTableDirectory(file);
        shell.SetStatusProgress(1, 15, nullptr);
        // A template without a cmap is accepted here, unlike one without a CFF table, which ends
        // in the read error below.
        if (const sfnt_TableDirectoryEntry* cmap = FindTable(SfntTag::cmap)) {
            const auto bytes = file.sub(cmap->offset, cmap->length).data();
            ReadCmapTable(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
        shell.SetStatusProgress(1, 20, nullptr);
        // Keep this order: hmtx can't be split into long metrics and bare bearings without the
        // counts from hhea and maxp, and vmtx needs vhea in the same way. The number beside each
        // reader is the progress shown once it has finished.
        const std::array<std::pair<void (CKivrelDoc::*)(const ByteReader&), int>, 10> readers = {{
            {&CKivrelDoc::ReadHeadTable, 25}, {&CKivrelDoc::ReadMaxpTable, 30}, {&CKivrelDoc::ReadHheaTable, 33},
            {&CKivrelDoc::ReadOS2Table, 37}, {&CKivrelDoc::ReadGPOSTable, 40}, {&CKivrelDoc::ReadGSUBTable, 45},
            {&CKivrelDoc::ReadVORGTable, 50}, {&CKivrelDoc::ReadVheaTable, 52}, {&CKivrelDoc::ReadHmtxTable, 55},
            {&CKivrelDoc::ReadVmtxTable, 60},
        }};
        for (const auto& [read, progress] : readers) {
            (this->*read)(file);
            shell.SetStatusProgress(1, progress, nullptr);
        }
        const sfnt_TableDirectoryEntry* cff = FindTable(SfntTag::CFF);
        // Throwing sends a missing or unreadable CFF table down the same path as any other read
        // error.
        if (!cff || !ReadCffTable(file, cff->offset, cff->length, m_CFF))
            throw ByteReadError();
    } catch (const ByteReadError&) {
        KvMessageBox(QStringLiteral("リードエラーが発生しました"), MB_ICONERROR);
        return false;
    }
    shell.SetStatusProgress(1, 90, nullptr);
    FillFontFacts();
    DetectCmapCodeKind();
    return true;
}

// Expects both values as positive distances from the baseline. With 880 and 120, hhea and the
// typographic fields get 880 and -120, while usWinDescent and m_Descent keep 120.
void CKivrelDoc::ApplyNewFontMetrics(int ascender, int descender)
{
    m_hhea.ascender = int16_t(ascender);
    m_hhea.descender = int16_t(-descender);
    m_OS2.sTypoAscender = int16_t(ascender);
    m_OS2.sTypoDescender = int16_t(-descender);
    m_OS2.usWinAscent = uint16_t(ascender);
    m_OS2.usWinDescent = uint16_t(descender);
    m_Ascent = uint16_t(ascender);
    m_Descent = uint16_t(descender);
    m_VORG.defaultVertOriginY = int16_t(ascender);
    // Each glyph's own VORG entry is overwritten along with the default, because
    // RefreshCharMetrics prefers an entry to the ascent and would otherwise bring back the
    // template's origin.
    for (sfnt_vorg_vertOriginYMetrics& record : m_VORG.vertOriginYMetrics)
        record.vertOriginY = int16_t(ascender);
}

// The records are allocated before anything else, as the later steps mark and index glyphs.
// ApplyNewFontMetrics has to run before this method for the first glyph's vertical origin to use
// the new ascent.
void CKivrelDoc::PrepareNewFontGlyphs(uint32_t firstCode)
{
    AllocateGlyphRecords(m_maxp.numGlyphs);
    for (const CLMT_vert& pair : m_vert)
        MarkVerticalGlyphPair(pair.horizontal, pair.vertical);
    BuildIVSIndex();
    BuildGlyphUnicodeMap();
    // With Special set, the glyph code list is emptied before it is built again, so no earlier
    // entries remain in it.
    if (m_Settings.Special != 0) {
        m_aGlyphCode.clear();
        BuildGlyphCodeList();
    }
    AttachAlternateGlyphs();
    UpdateCmapCodeRange();
    m_bHasE000 = HasGlyphForCode(0xE000, 0, CodeKind::Unicode, -1);

    // A template that lacks the first code starts on glyph 0.
    uint16_t glyph = GetGlyphIndex(firstCode, 0, m_cmapCodeKind, 0);
    if (!IsValidGlyph(glyph))
        glyph = 0;
    // Glyph 0 is invalid too when there are no glyphs at all; then nothing is made current and no
    // signal or message goes out.
    if (!IsValidGlyph(glyph))
        return;
    CCharData& record = m_CharData[glyph];
    record.m_bOutlineLoaded = 1;
    record.m_bMetricsRefreshed = 1;
    RefreshCharMetrics(glyph, GetAdvanceWidth(glyph));
    emit createdCharAdded(CodeKind::Unicode, firstCode, false);
    ResetUndoHistory(glyph);
    m_CurrentGlyph = glyph;
    // Without a main window there is nobody to notify, and the post is skipped.
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        PostKvMessage(frame, kDocumentChangedMessage, 0, 0);
}
