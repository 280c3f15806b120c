// Saving the font: the base file (the document's own file, or the template of
// its kind for a new font) is read into memory, the changed glyphs are
// re-encoded while every other glyph keeps its charstring bytes (the font's
// extents are the file's own, moved by the changed glyphs, where that gives
// what every glyph's box would; else the boxes of those never loaded are
// read), the tables
// the program owns are rebuilt, the file is laid out again in one image and
// written through the safe-save file. The target
// is replaced only by a complete file; on any failure it stays as it was and
// the document keeps its changes.

#include "formats/CffGlyphBoxes.h"
#include "formats/CharStringData.h"
#include "formats/CffReader.h"
#include "formats/FontNumbers.h"
#include "formats/SfntRelayout.h"
#include "formats/WrittenFontCheck.h"
#include "model/KivrelDoc.h"
#include "model/SaveBaseFile.h"
#include "platform/CodeConversion.h"
#include "platform/FileErrors.h"
#include "platform/KvMirrorFile.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/TempFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <new>
#include <span>
#include <stdexcept>

namespace {

constexpr unsigned kIdsNotOwnFont = 61281;
constexpr unsigned kIdsOutOfMemory = 61235;
const char* const kSaveRunning = "保存中です。";
const char* const kGlyphReadFailed = "%1からの文字データ読み込みに失敗しました";
const char* const kSaveFailed = "フォントを保存できませんでした。保存先のファイルは変更されていません。";
const char* const kSaving = "保存中...";
const char* const kCollectionOverwrite =
    "コレクションフォント（.TTC）のファイルには上書き保存できません。別の名前で保存してください。";
const char* const kOutlineOutOfRange =
    "\n輪郭点が有効範囲をはみ出しています。\n外字ファイルの輪郭点は、X=%1～%2、Y=%3～%4の範囲になければなりません。";

constexpr double kCreatedDateVersion = 0x7FFFF / 65536.0;
// Reading a glyph's box takes about a microsecond: events are let through
// every few milliseconds.
constexpr size_t kGlyphsPerPump = 4096;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The document's structures that describe the file the document was read
// from: a save that fails puts them back, so that the next attempt starts
// from that file again.
struct SavedFileState {
    SfntDirectory sfnt;
    CffTable cff;
    SfntCollection ttc;
};

// Both name the same file (an unnamed document names none).
bool SamePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Where the base's offset table lies: the face's inside a collection. A face
// the collection lacks is told when the directory is read from the base's
// image; the offset table at 0 is read meanwhile.
uint64_t SaveBaseDirectoryOffset(const CKivrelDoc& doc)
{
    try {
        return doc.OffsetTableOffset();
    } catch (const ByteReadError&) {
        return 0;
    }
}

} // namespace

QString CKivrelDoc::SaveBasePath() const
{
    if (!GetPathName().isEmpty())
        return GetPathName();
    QString path;
    GetTemplateFontPath(m_FontKind, m_CFF.topDict.ROSSupplement, m_bMonospaced, path);
    return path;
}

bool CKivrelDoc::WriteFontFile(const QString& targetPath)
{
    if (!m_bEditable) {
        KvMessageBoxId(kIdsNotOwnFont);
        return false;
    }
    if (m_bSavingFont) {
        KvMessageBox(Utf8(kSaveRunning));
        return false;
    }

    if (SamePath(GetPathName(), targetPath) && m_FileStamp && FileChangedOnDisk(GetPathName())) {
        ShowFileChangedOnDisk(GetPathName());
        return false;
    }
    // A face is saved as a font of its own; written over its collection it
    // would take the other faces with it.
    if (m_ttc.isCollection && SamePath(GetPathName(), targetPath)) {
        KvMessageBox(Utf8(kCollectionOverwrite), MB_ICONERROR);
        return false;
    }

    FontFileView baseFile;
    if (!OpenSaveBase(baseFile))
        return false;
    SaveBaseFile base;
    const bool dataLeftInFile = CharStringsStayInBase();
    try {
        // A length of 0 leaves nothing out.
        base.Read(baseFile, SaveBaseDirectoryOffset(*this), m_CFF.charStringDataStart,
                  dataLeftInFile ? CffCharStringDataLength(m_CFF) : 0);
    } catch (const FileException& error) {
        ShowFileReadError(error);
        return false;
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsOutOfMemory);
        return false;
    }
    // The metrics and the code map groups left in the file are read before
    // the file is written over; left unread, the font would be saved
    // without them.
    if (!BuildLeftInFile()) {
        ShowFileReadError(FileException(FileException::endOfFile, GetPathName()));
        return false;
    }

    SavedFileState saved{m_sfnt, m_CFF, m_ttc};
    auto restore = [&] {
        m_sfnt = std::move(saved.sfnt);
        m_CFF = std::move(saved.cff);
        m_ttc = std::move(saved.ttc);
        ClearCharStringsForSave();
        m_bSavingFont = false;
        emit loadProgress(-1, 0, QString());
    };

    QByteArray image;
    std::unique_ptr<FontFileView> written;
    try {
        uint64_t dataAt = 0;
        if (!WriteFontImage(base, image, dataAt)) {
            restore();
            return false;
        }
        if (const WrittenFontFault fault = CheckWrittenSfnt(image); fault != WrittenFontFault::None) {
            restore();
            KvMessageBox(Utf8(kSaveFailed) + u'\n' + WrittenFontFaultText(fault), MB_ICONERROR);
            return false;
        }
        CKvMirrorFile output;
        FileException error;
        if (!output.Open(targetPath, DiskFile::modeCreate | DiskFile::modeWrite, &error))
            throw error;
        try {
            // The CharStrings data goes first, after the place of the rest:
            // the checksums the rest holds count it.
            output.Seek(int64_t(dataAt), DiskFile::begin);
            const uint32_t cffChecksum = WriteCharStringsForSave(base, output, image, dataAt);
            // Most of the file is written: the disk starts on it while the
            // rest is.
            output.StartWriteBack();
            WriteChecksums(image, cffChecksum);
            output.Seek(0, DiskFile::begin);
            output.Write(image.constData(), uint32_t(dataAt));
            written = CopyOfWrittenFont(output, targetPath);
            output.Close();
        } catch (...) {
            output.Abort();
            throw;
        }
    } catch (const FileException& error) {
        restore();
        ShowFileWriteError(error);
        return false;
    } catch (const std::bad_alloc&) {
        restore();
        ErrorMessageBox(kIdsOutOfMemory);
        return false;
    } catch (const std::exception&) {
        restore();
        KvMessageBox(Utf8(kSaveFailed), MB_ICONERROR);
        return false;
    }

    emit loadProgress(1, 100, QString());
    FinishFontSave(image);
    HoldSavedFontFile(targetPath, std::move(written));
    RecordFileStamp(targetPath);
    m_ExactExtentsPath = targetPath;
    return true;
}

bool CKivrelDoc::BaseHasExactExtents() const
{
    return SamePath(m_ExactExtentsPath, SaveBasePath());
}

bool CKivrelDoc::OpenSaveBase(FontFileView& base) const
{
    FileException error;
    const bool opened = GetPathName().isEmpty() ? base.Open(SaveBasePath(), &error) : OpenFontFile(base, &error);
    if (!opened)
        ShowFileOpenError(error);
    return opened;
}

bool CKivrelDoc::CharStringsStayInBase() const
{
    // Only the document's own file as it was read (the copy it holds, or
    // the file itself unchanged) holds the data where the document's CFF
    // table says.
    const bool asRead = HoldsFontFile() || !FileChangedOnDisk(GetPathName());
    return !GetPathName().isEmpty() && m_FileStamp && m_FileStamp->size > 0 && asRead && CffCharStringCount(m_CFF) > 0
        && CffCharStringDataLength(m_CFF) > 0;
}

uint32_t CKivrelDoc::WriteCharStringsForSave(const SaveBaseFile& base, DiskFile& output, const QByteArray& image,
                                             uint64_t dataAt)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::CFF);
    TableChecksum checksum;
    if (entry) {
        const ByteReader file(image);
        const auto blocks = file.sub(entry->offset, dataAt - entry->offset).data();
        checksum.Add(blocks.data(), blocks.size());
    }
    uint64_t written = 0;
    auto write = [&](std::span<const uint8_t> bytes) {
        output.Write(bytes.data(), uint32_t(bytes.size()));
        checksum.Add(bytes.data(), bytes.size());
        written += bytes.size();
    };
    const std::vector<uint32_t>& sourceOffsets = m_CharStringsDataOffsets;
    if (sourceOffsets.size() > 1) {
        const CharStringData data = base.CharStrings(m_CFF.charStringDataStart, sourceOffsets.back() - 1);
        ForEachMergedCharStringPiece(data, sourceOffsets, m_EncodedCharStrings, write);
    }
    const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
    if (written != (offsets.empty() ? 0 : offsets.back() - 1))
        throw std::length_error("CharStrings data of another length than its offsets");
    const uint8_t padding[4] = {};
    if (const uint64_t rest = uint64_t(image.size()) - dataAt - written; rest > 0 && rest < 4)
        output.Write(padding, uint32_t(rest));
    ClearCharStringsForSave();
    return checksum.Sum();
}

const sfnt_TableDirectoryEntry* CKivrelDoc::ReadSaveBaseDirectory(const ByteReader& file)
{
    ReadOffsetTable(file);
    ReadTableDirectory(file);
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::CFF);
    return entry && CheckTableBounds(file) ? entry : nullptr;
}

bool CKivrelDoc::LoadSaveBase(const QByteArray& image)
{
    const ByteReader file(image);
    const sfnt_TableDirectoryEntry* entry = ReadSaveBaseDirectory(file);
    CffTable base;
    return entry && ReadCffTable(file, entry->offset, entry->length, base) && TakeSaveBase(file, *entry, base);
}

bool CKivrelDoc::LoadSaveBase(SaveBaseFile& source)
{
    const ByteReader file(source.Image());
    const sfnt_TableDirectoryEntry* entry = ReadSaveBaseDirectory(file);
    if (!entry)
        return false;
    CffTable base;
    if (!ReadCffTable(file, entry->offset, entry->length, base)
        || (source.HasHole() && !HoleHoldsCharStrings(source, file.sub(entry->offset, entry->length), entry->offset, base))) {
        if (!source.HasHole())
            return false;
        // The file is not laid out as the document read it: all of it counts.
        source.FillHole();
        base = CffTable();
        if (!ReadCffTable(file, entry->offset, entry->length, base))
            return false;
    }
    return TakeSaveBase(file, *entry, base);
}

bool CKivrelDoc::TakeSaveBase(const ByteReader& file, const sfnt_TableDirectoryEntry& entry, CffTable& base)
{
    const ByteReader table = file.sub(entry.offset, entry.length);
    // A charset that does not read (the file changed since the open, which
    // refuses one) is not replaced by one made up: the save stops.
    CffSourceCharset charset;
    if (base.charStringOffsets.size() != m_CharData.size() + 1 || !ReadSourceCharset(table, base, charset)
        || !TakeDeferredSubrs(base))
        return false;
    m_CFF.charStringOffsets = std::move(base.charStringOffsets);
    m_CFF.charStringsInFile = {};
    m_CFF.charStringDataStart = base.charStringDataStart;

    NameCustomSids(base, charset);
    m_SourceCharset = std::move(charset);
    return true;
}

bool CKivrelDoc::HoleHoldsCharStrings(const SaveBaseFile& source, const ByteReader& table, uint64_t tableStart,
                                       const CffTable& base) const
{
    // The table read with the data left out must be the one the document
    // read from the whole file: the data where it was, and the subroutines,
    // font DICT choice, strings and charset, which a malformed table could
    // have placed in the bytes left out, the same or clear of them.
    const std::vector<uint32_t>& offsets = base.charStringOffsets;
    if (offsets.size() < 2 || base.charStringDataStart != source.HoleStart() || offsets.back() - 1 != source.HoleLength())
        return false;
    if (base.globalSubrs != m_CFF.globalSubrs || base.localSubrs != m_CFF.localSubrs || base.fdSelect != m_CFF.fdSelect
        || base.fdArray.size() != m_CFF.fdArray.size() || base.strings != m_CFF.strings)
        return false;
    const uint64_t holeEnd = source.HoleStart() + source.HoleLength();
    std::vector<uint16_t> ids;
    size_t charsetEnd = 0;
    const bool cidKeyed = IsCidKeyedCff(base);
    if (ParseCffCharset(table, base.topDict.charset, int(m_CharData.size()), cidKeyed, ids, &charsetEnd)
        && charsetEnd > 0 && tableStart + uint64_t(base.topDict.charset) < holeEnd
        && tableStart + charsetEnd > source.HoleStart())
        return false;
    for (size_t fd = 0; fd < base.fdArray.size(); ++fd) {
        const CFF_Subr& held = m_CFF.fdArray[fd].subrs;
        const CFF_Subr& read = base.fdArray[fd].subrs;
        if (!held.Deferred()) {
            if (held != read)
                return false;
            continue;
        }
        // An INDEX of count (2 bytes), offset size, offsets of at most 4
        // bytes, then the data.
        const uint64_t dataLength = read.offsets.empty() ? 0 : read.offsets.back() - 1;
        const uint64_t indexEnd = held.deferredAt + 3 + 4 * (uint64_t(read.Count()) + 1) + dataLength;
        if (held.deferredAt < holeEnd && indexEnd > source.HoleStart())
            return false;
    }
    return true;
}

bool CKivrelDoc::ReadDeferredSubrsForSave(const SaveBaseFile& source)
{
    // Subroutines the open left in the file are read now; they lie outside
    // the part of the file left out.
    try {
        HoldCffGlyphData(m_CFF, ByteReader(source.Image()));
    } catch (const ByteReadError&) {
        KvMessageBox(Utf8(kGlyphReadFailed).arg(SaveBasePath()));
        return false;
    }
    return true;
}

bool CKivrelDoc::UpdateFontExtentsForSave(const SaveBaseFile& source)
{
    m_ExtentBoxReads = {};
    // Those read before, undecoded and not drawn over, are known already.
    // Their boxes are not: the extents of the files their bytes were read
    // from, which counted them, are the least the saved ones reach.
    std::vector<uint16_t> undecodable = KeptUndecodedGlyphs();
    const std::optional<ExtentValues> keptLeast = KeptUndecodedGlyphsExtents();
    if (TakeExtentsFromSource(source, keptLeast ? &*keptLeast : nullptr)) {
        TellUndecodedGlyphsKept(undecodable);
        return true;
    }
    std::vector<OutlinePointBox> unloadedBoxes;
    std::vector<uint16_t> found;
    if (!ReadUnloadedGlyphBoxes(source, unloadedBoxes, found))
        return false;
    undecodable.insert(undecodable.end(), found.begin(), found.end());
    std::sort(undecodable.begin(), undecodable.end());
    undecodable.erase(std::unique(undecodable.begin(), undecodable.end()), undecodable.end());
    if (undecodable.empty()) {
        UpdateFontExtents(unloadedBoxes);
        return true;
    }
    // Those found now were counted by the file's own extents.
    const ExtentValues least = keptLeast.value_or(HeldFontExtents());
    UpdateFontExtents(unloadedBoxes, &least);
    TellUndecodedGlyphsKept(undecodable);
    return true;
}

bool CKivrelDoc::ReadUnloadedGlyphBoxes(const SaveBaseFile& source, std::vector<OutlinePointBox>& boxes,
                                        std::vector<uint16_t>& undecodable)
{
    // Glyphs the user never opened are copied as they are; only their boxes
    // count, for the font's extents, so their outlines are never built. A
    // table window marks a glyph loaded, empty, also when its charstring
    // could not be decoded: an unchanged empty glyph is read again here, so
    // that one such is told from a glyph that draws nothing.
    const size_t count = m_CharData.size();
    boxes.assign(count, OutlinePointBox());
    std::vector<uint16_t> unloaded;
    for (size_t g = 0; g < count; ++g) {
        const CCharData* record = m_CharData.IfMade(g);
        if (!record || !record->m_bOutlineLoaded || (!record->m_bModified && record->m_Outline.empty()))
            unloaded.push_back(uint16_t(g));
    }
    const std::vector<uint32_t>& offsets = m_CFF.charStringOffsets;
    bool ok = !offsets.empty() || unloaded.empty();
    try {
        if (ok && !unloaded.empty()) {
            const CharStringData data = source.CharStrings(m_CFF.charStringDataStart, offsets.back() - 1);
            size_t pumped = 0;
            auto progress = [&](size_t done) {
                if (done - pumped < kGlyphsPerPump)
                    return;
                pumped = done;
                emit loadProgress(1, int(done * 50 / unloaded.size()), QString());
                PumpPendingMessages();
            };
            uint16_t failed = 0;
            ok = ReadCffGlyphBoxes(m_CFF, data, unloaded, m_bCffRealOperand, boxes, failed, &undecodable, progress);
            // A glyph the save re-encodes is loaded: these all keep theirs.
            m_ExtentBoxReads.kept += unloaded.size();
        }
    } catch (const ByteReadError&) {
        ok = false;
    }
    if (!ok)
        KvMessageBox(Utf8(kGlyphReadFailed).arg(SaveBasePath()));
    return ok;
}

bool CKivrelDoc::CheckGaijiBounds() const
{
    const int32_t em = m_head.unitsPerEm;
    const int minX = (-100 * em) / 1000;
    const int minY = (-512 * em) / 1000;
    const int maxXY = (1124 * em) / 1000;
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        const CCharData* record = m_CharData.IfMade(g);
        if (!record || !record->m_bModified)
            continue;
        int16_t xMin, yMin, xMax, yMax;
        GetGlyphBBox(uint16_t(g), xMin, yMin, xMax, yMax);
        if (xMin >= minX && xMax <= maxXY && yMin >= minY && yMax <= maxXY)
            continue;
        QString head;
        if (g == 0) {
            head = QStringLiteral("CID=0");
        } else {
            const uint32_t u = GlyphToUnicode(uint32_t(g));
            auto hex = [](uint32_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char(' ')).toUpper(); };
            head = QStringLiteral("Unicode ") + hex(u);
            if (u < 0xE758)
                head += QStringLiteral(" (シフトJIS %1)").arg(hex(ConvertCodeToSJIS(u, CodeKind::Unicode, m_FontKind)));
        }
        KvMessageBox(head + Utf8(kOutlineOutOfRange).arg(minX).arg(maxXY).arg(minY).arg(maxXY), MB_ICONERROR);
        return false;
    }
    return true;
}

void CKivrelDoc::ApplyFormatUpgrades()
{
    const double version = m_dFontRevision;
    if (m_FontKind == FontKind::Gaiji && m_head.xMin > 0)
        m_head.xMin = 0;
    if (version < 3)
        m_OS2.fsType = 8;
    if (version < 5 && m_FontKind == FontKind::Gaiji) {
        m_OS2.usFirstCharIndex = 0xE000;
        m_OS2.usLastCharIndex = 0xF8FF;
        m_CFF.topDict.ROSSupplement = 0;
    }
    if (version < 12.5)
        m_head.fontRevision = uint32_t(DoubleToFixed(12.5));
}

bool CKivrelDoc::BuildCFFBlocksForSave()
{
    if (m_bSingleCharFont)
        return BuildSingleCharCFFBlocks();
    if (SavesNameKeyedCFF())
        return BuildNameKeyedCFFBlocks();
    return BuildCIDKeyedCFFBlocks(m_FontKind);
}

void CKivrelDoc::SetMetricsTableLengths()
{
    const int hmtx = TableIndex(SfntTag::hmtx);
    if (hmtx >= 0 && hmtx < m_sfnt.numTables)
        m_sfnt.entries[size_t(hmtx)].length = uint32_t(m_hmtx.ByteSize());
    const int vmtx = TableIndex(SfntTag::vmtx);
    if (vmtx >= 0 && vmtx < m_sfnt.numTables && FindTable(SfntTag::vhea))
        m_sfnt.entries[size_t(vmtx)].length = uint32_t(m_vmtx.ByteSize());
    const int vorg = TableIndex(SfntTag::VORG);
    if (vorg >= 0 && vorg < m_sfnt.numTables)
        m_sfnt.entries[size_t(vorg)].length = uint32_t(m_VORG.ByteSize());
}

bool CKivrelDoc::WriteFontImage(SaveBaseFile& base, QByteArray& image, uint64_t& dataAt)
{
    m_bSaveAborted = false;
    m_bSavingFont = true;
    emit loadProgress(0, 0, Utf8(kSaving));

    const bool hasPath = !GetPathName().isEmpty();
    if (!LoadSaveBase(base)) {
        KvMessageBox(Utf8(kGlyphReadFailed).arg(SaveBasePath()));
        return false;
    }
    if (!ReadDeferredSubrsForSave(base))
        return false;
    ClearCharStringsForSave();
    KeepUndecodedCharStrings();

    int64_t now = 0;
    TimeToLongDateTime(QDateTime::currentSecsSinceEpoch(), now);
    if (!hasPath || (m_head.created == 0 && m_dFontRevision >= kCreatedDateVersion))
        m_head.created = now;
    m_head.modified = now;

    if (m_LoadContext.gaijiMode && !CheckGaijiBounds()) {
        m_bSaveAborted = true;
        return false;
    }

    if (!PrepareNamesForSave())
        return false;
    // Before a VORG table is added and the glyphs are encoded: the top side
    // bearings of glyphs changed unseen follow the places the file gave them.
    const auto forgetFileOrigins = qScopeGuard([this] { m_SaveFileVertOrigins.clear(); });
    try {
        NoteFileVertOriginsForSave(base.CharStrings(m_CFF.charStringDataStart, m_CFF.charStringOffsets.back() - 1));
    } catch (const std::exception&) {
        // The extents read the data again and say what they cannot read.
    }
    // Before the glyphs are encoded: their top side bearings follow the
    // origins the table holds.
    AddVertOriginTableForSave(base);
    if (!PrepareCFFForSave())
        return false;
    if (!UpdateFontExtentsForSave(base))
        return false;
    emit loadProgress(1, 70, QString());
    UpdateOs2StyleFields();
    ApplyFormatUpgrades();
    if (!BuildCFFBlocksForSave())
        return false;
    if (FindTable(SfntTag::GPOS) && !RebuildGPOSForSave()) {
        m_bSaveAborted = true;
        return false;
    }
    emit loadProgress(1, 55, Utf8(kSaving));

    SetMetricsTableLengths();
    image = RelayoutSfntImage(base.Image(), OffsetTableOffset(), m_sfnt, SfntTagValue(SfntTag::CFF));
    // The new image is one font at offset 0, also when the base was a face
    // of a collection; the document describes the file it is saved to.
    BecomeSingleFont();
    WriteOffsetTable(image, true);
    WriteNameTable(image);
    emit loadProgress(1, 58, QString());
    dataAt = WriteCFFTableHead(image);
    emit loadProgress(1, 60, QString());
    const std::pair<void (CKivrelDoc::*)(QByteArray&) const, int> writers[] = {
        {&CKivrelDoc::WriteMaxpTable, 63}, {&CKivrelDoc::WriteHheaTable, 65}, {&CKivrelDoc::WriteVheaTable, 68},
        {&CKivrelDoc::WriteHeadTable, 70}, {&CKivrelDoc::WriteHmtxTable, 75}, {&CKivrelDoc::WriteVmtxTable, 80},
        {&CKivrelDoc::WriteOS2Table, 88},  {&CKivrelDoc::WriteVORGTable, 90}, {&CKivrelDoc::WriteGPOSTable, 95},
    };
    for (const auto& [write, progress] : writers) {
        (this->*write)(image);
        emit loadProgress(1, progress, QString());
    }
    // The directory as it stands, checked before the file is written; the
    // checksums follow once the CharStrings data has been.
    WriteTableDirectory(image, true);
    return true;
}

void CKivrelDoc::BecomeSingleFont()
{
    m_ttc.isCollection = false;
    m_ttc.faceIndex = 0;
    m_ttc.offsets.clear();
    m_ttc.numFonts = 0;
}

void CKivrelDoc::FinishFontSave(const QByteArray& image)
{
    KeepSavedGpos();
    // The file now holds the fields as they are.
    RecordFieldsAsRead();
    ForgetReplacedUndecodedCharStrings();
    for (size_t g = 0; g < m_CharData.size(); ++g) {
        if (CCharData* record = m_CharData.IfMade(g))
            record->m_bModified = 0;
    }
    const sfnt_TableDirectoryEntry* cff = FindTable(SfntTag::CFF);
    if (cff)
        ReadCFFTable(ByteReader(image), cff->offset, cff->length);
    m_bSavingFont = false;
    emit loadProgress(-1, 0, QString());
    UpdateAllViews(nullptr);
}
